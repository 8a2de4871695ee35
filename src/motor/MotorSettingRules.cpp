#include "motor/MotorSettingRules.h"

#include "motor/EncoderSettings.h"
#include "motor/MotorConversion.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"

#include <algorithm>
#include <cmath>
#include <vector>

using MotorText::Units16;

namespace MotorSettingRules {
namespace {

uint16_t SettingU16(long long v) {
    return static_cast<uint16_t>(v);
}

// Single-precision 655.35, the rotary torque ladder's first limit.
constexpr double kMotorSettingRulesTorqueLimit = static_cast<double>(655.35f);

struct Pair {
    int a, b;
};

// Tamagawa and Nikon data lengths by the top nibble of PnE00; {-1, -1} where the table has no entry.
Pair SerialLengths(bool nikon, int n) {
    static const Pair tamagawa[16] = {{-1, -1}, {-1, -1}, {-1, -1}, {17, 16}, {17, 0},  {22, 0},
                                      {23, 16}, {23, 0},  {25, 16}, {-1, -1}, {20, 16}, {20, 0},
                                      {22, 16}, {22, 0},  {24, 16}, {24, 0}};
    static const Pair nikonTable[16] = {{-1, -1}, {-1, -1}, {-1, -1}, {17, 16}, {17, 0},  {22, 0},
                                        {23, 16}, {23, 0},  {17, 16}, {17, 0},  {20, 16}, {20, 0},
                                        {22, 16}, {22, 0},  {24, 16}, {24, 0}};
    return (nikon ? nikonTable : tamagawa)[n & 0xF];
}

int SettingResolution(int x) {
    return x > 0 ? 10000 / x : 0;
}

uint16_t SettingWithCode(uint16_t pnE00, int code) {
    return static_cast<uint16_t>((pnE00 & 0x0FFF) | ((code & 0xF) << 12));
}

// The type the drive's encoder setting names on the serial series.
int SerialType(int n, int typeWord) {
    if (typeWord == 1) {
        if (n == 0)
            return 5;
        if (n == 1)
            return 6;
        if (n == 2)
            return 0;
        return n <= 7 ? 3 : 4;
    }
    switch ((typeWord >> 4) & 0xF) {
    case 3:
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    default:
        return 0;
    }
}

} // namespace

MotorParaValues ValuesFromDrive(const uint16_t image[kSettingImageRegs], bool linear) {
    MotorParamValues para{};
    for (int i = 0; i < kSettingImageRegs; ++i)
        para[kRowPnF02 + i] = image[i];
    CMotorPara m;
    MotorConversion::ParametersToMotor(para, linear, m);
    MotorParaValues v;
    v.power = m.m_nPower;
    v.ratedCurrent = m.m_dRatedCurrent;
    v.maxCurrent = m.m_dMaxCurrent;
    v.ratedTorque = m.m_dRatedTorque;
    v.maxTorque = m.m_dMaxTorque;
    v.ratedSpeed = m.m_nRatedSpeed;
    v.maxSpeed = m.m_nMaxSpeed;
    v.poles = m.m_nPoles;
    v.polePitch = m.m_dPolePitch;
    v.backEmf = m.m_dBackEmf;
    v.resistance = m.m_dResistance;
    v.inertia = m.m_dInertia;
    v.offsetAngle = m.m_nOffsetAngle;
    v.ld = m.m_dLd;
    v.lq = m.m_dLq;
    v.kp = m.m_nCurrentKp;
    v.ki = m.m_nCurrentKi;
    v.overloadBase = m.m_nOverloadBase;
    v.overloadMiddle = m.m_nOverloadMiddle1;
    v.overloadMax = m.m_nOverloadMiddle2;
    v.overloadMiddleTime = m.m_nOverloadTime1;
    v.overloadMaxTime = m.m_nOverloadTime2;
    return v;
}

void ValuesToDrive(const MotorParaValues& v, bool linear, uint16_t pnF1C, uint16_t image[kSettingImageRegs]) {
    auto at = [image](int row) -> uint16_t& { return image[row - kRowPnF02]; };
    const bool bigPower = v.power > 65536;
    const bool slow = v.maxSpeed < 1000;
    at(kRowPnF02) = SettingU16(bigPower ? v.power / 10 : v.power);
    at(kRowPnF03) = slow ? SettingU16(v.ratedSpeed / 10 + (v.maxSpeed / 10) * 256LL)
                         : SettingU16(v.ratedSpeed / 100 + (v.maxSpeed / 100) * 256LL);
    at(kRowPnF04) = SettingU16(v.poles * 256LL + 10);
    int torqueExp;
    if (linear) {
        if (v.ratedTorque < 1) {
            at(kRowPnF05) = Units16(v.ratedTorque * 10);
            torqueExp = 0xFF;
        } else if (v.ratedTorque > 65535) {
            at(kRowPnF05) = Units16(v.ratedTorque / 10);
            torqueExp = 1;
        } else {
            at(kRowPnF05) = Units16(v.ratedTorque);
            torqueExp = 0;
        }
    } else if (v.ratedTorque > 6553.5) {
        at(kRowPnF05) = Units16(v.ratedTorque);
        torqueExp = 2;
    } else if (v.ratedTorque > kMotorSettingRulesTorqueLimit) {
        at(kRowPnF05) = Units16(v.ratedTorque * 10);
        torqueExp = 1;
    } else {
        at(kRowPnF05) = Units16(v.ratedTorque * 100);
        torqueExp = 0;
    }
    // Without a rated value there is no ratio to give.
    at(kRowPnF06) = v.ratedTorque != 0 ? Units16(v.maxTorque * 100 / v.ratedTorque) : 0;
    at(kRowPnF07) = Units16(v.ratedCurrent * 10);
    at(kRowPnF08) = Units16(v.maxCurrent * 10);
    at(kRowPnF09) = Units16(v.backEmf * 10);
    at(kRowPnF0A) = Units16(v.lq * 100);
    at(kRowPnF0B) = Units16(v.resistance * 1000 / 2);
    const double j = linear ? v.inertia * 100 : v.inertia;
    int inertiaExp;
    if (j < 1) {
        at(kRowPnF0C) = Units16(j * 10);
        inertiaExp = 0xFF;
    } else if (j > 65535) {
        at(kRowPnF0C) = Units16(j / 10);
        inertiaExp = 1;
    } else {
        at(kRowPnF0C) = Units16(j);
        inertiaExp = 0;
    }
    at(kRowPnF0D) = Units16(v.ld * 100);
    at(kRowPnF0E) = static_cast<uint16_t>((bigPower ? 1 : 0) | (slow ? 0xFF00 : 0));
    at(kRowPnF0F) = 0;
    at(kRowPnF10) = SettingU16(v.kp);
    at(kRowPnF11) = SettingU16(v.ki);
    at(kRowPnF12) = SettingU16(v.kp);
    at(kRowPnF13) = SettingU16(v.ki);
    at(kRowPnF14) = SettingU16(v.offsetAngle);
    at(kRowPnF15) = linear ? Units16(v.polePitch * 10) : 0;
    at(kRowPnF16) = slow ? 2000 : 1200;
    at(kRowPnF17) = 30;
    at(kRowPnF18) = static_cast<uint16_t>((torqueExp & 0xFF) | ((inertiaExp & 0xFF) << 8));
    at(kRowPnF19) = SettingU16((v.overloadMiddle / 10) * 256LL + v.overloadBase);
    at(kRowPnF1A) = SettingU16(v.overloadMax);
    at(kRowPnF1B) = SettingU16(v.overloadMiddleTime / 10 + v.overloadMaxTime * 256LL);
    at(kRowPnF1C) = static_cast<uint16_t>((pnF1C & 0x00FF) | 0x1000);
}

int ComboIndexOfType(bool w2, int typeCode) {
    if (w2)
        return typeCode == 1 || typeCode == 2 ? typeCode : 0;
    return typeCode >= 3 && typeCode <= 6 ? typeCode - 2 : 0;
}

int TypeOfComboIndex(bool w2, int index) {
    if (w2)
        return index == 1 || index == 2 ? index : 0;
    return index >= 1 && index <= 4 ? index + 2 : 0;
}

EncoderFields EncoderFromDrive(bool w2, bool linear, EncoderRead how, uint16_t pnE00, uint16_t pnE01,
                               uint16_t pnE04, uint16_t pnE07, int typeWord, EncoderFields f) {
    const int n = pnE00 >> 12;
    const int b = (pnE04 >> 4) & 0xF;
    if (w2) {
        const bool hall = n == 1 || n == 2;
        if (how != EncoderRead::TypeChange)
            f.typeCode = hall ? n : 0;
        if (linear) {
            if (how != EncoderRead::TypeChange)
                f.second = SettingResolution(pnE07);
        } else if (hall) {
            if (how == EncoderRead::Opening || how == EncoderRead::TypeChange)
                f.first = 2500;
            else
                f.first = pnE07 != 0 && (pnE01 >> 12) == 2 ? pnE07 : 2500;
        } else if (how != EncoderRead::TypeChange) {
            f.first = pnE07;
        }
        return f;
    }
    if (how != EncoderRead::TypeChange)
        f.typeCode = SerialType(n, typeWord);
    const bool anyTamagawa = how == EncoderRead::KindButton || how == EncoderRead::TypeChange;
    if (f.typeCode == 3 || f.typeCode == 4) {
        Pair p = SerialLengths(f.typeCode == 4, n);
        if (f.typeCode == 3 && anyTamagawa && (n < 3 || n > 8))
            p = {23, 16};
        if (p.a >= 0) {
            f.first = p.a;
            f.second = p.b;
        }
    } else if (f.typeCode == 5 || f.typeCode == 6) {
        f.first = (pnE04 & 0xF) + 17 + (b == 1 ? 16 : 0);
        if (!linear)
            f.second = b >= 2 ? b + 10 : 0;
        else if (how != EncoderRead::TypeChange)
            f.second = SettingResolution(pnE07);
    }
    return f;
}

EncoderSetting EncoderToDrive(bool w2, bool linear, bool update, EncoderFields& f, EncoderSetting d) {
    EncoderSetting s = d;
    const auto clearLow = [&] {
        if (update)
            s.pnE04 = static_cast<uint16_t>(s.pnE04 & 0xFF00);
    };
    if (w2) {
        s.pnE00 = SettingWithCode(d.pnE00, f.typeCode == 1 || f.typeCode == 2 ? f.typeCode : 0);
        s.pnE07 = static_cast<uint16_t>(linear ? SettingResolution(f.second) : f.first);
        clearLow();
        return s;
    }
    if (linear) {
        if (f.typeCode == 5)
            s.pnE00 = SettingWithCode(d.pnE00, 0);
        else if (f.typeCode == 6)
            s.pnE00 = SettingWithCode(d.pnE00, 1);
        s.pnE04 = static_cast<uint16_t>((d.pnE04 & 0xFF00) | ((f.first - 17) & 0xFF));
        s.pnE07 = static_cast<uint16_t>(SettingResolution(f.second));
        return s;
    }
    switch (f.typeCode) {
    case 5: {
        s.pnE00 = SettingWithCode(d.pnE00, 0);
        int multi;
        if (update) {
            if (f.first < 17 || f.first > 32)
                f.first = 17;
            if (f.second < 10 || f.second > 32)
                f.second = 10;
            multi = f.second - 10;
        } else {
            if (f.first < 17 || f.first > 48)
                f.first = 17;
            multi = f.second >= 10 && f.second <= 16 ? f.second - 10 : 0;
        }
        s.pnE04 = static_cast<uint16_t>((d.pnE04 & 0xFF00) | (((f.first - 17) | (multi << 4)) & 0xFF));
        s.pnE07 = 0;
        return s;
    }
    case 6:
        s.pnE00 = SettingWithCode(d.pnE00, 1);
        if (f.first < 17 || f.first > 48)
            f.first = 17;
        if (f.second < 10 || f.second > 16)
            f.second = 10;
        s.pnE04 =
            static_cast<uint16_t>((d.pnE04 & 0xFF00) | (((f.first - 17) | ((f.second - 10) << 4)) & 0xFF));
        s.pnE07 = 0;
        return s;
    case 3:
        s.pnE00 = SettingWithCode(d.pnE00, TamagawaRotaryCode(f.first, f.second, 3));
        clearLow();
        return s;
    case 4:
        s.pnE00 = SettingWithCode(d.pnE00, NikonRotaryCode(f.first, f.second));
        clearLow();
        return s;
    default:
        clearLow();
        return s;
    }
}

namespace {

struct SettingFieldRule {
    int id;
    bool integer;
    double lower, upper;
    int decimals; // of the range message and the stored text; 0 for integers
    const char* integerCn;
    const char* rangeCn;
};

const SettingFieldRule kSettingFields[] = {
    {2259, true, 0, 65535, 0, "输入的电机功率值应为整数!", "输入的电机功率值应在%d~%d之间!"},
    {2260, false, 0, 6553.5, 2, nullptr, "输入的电机额定电流值应在%s~%s之间!"},
    {2261, false, 0, 6553.5, 2, nullptr, "输入的电机最大电流值应在%s~%s之间!"},
    {2262, false, 0, 65535, 2, nullptr, "输入的电机额定扭矩/推力值应在%s~%s之间!"},
    {2263, false, 0, 65535, 2, nullptr, "输入的电机最大扭矩/推力值应在%s~%s之间!"},
    {2264, true, 0, 10000, 0, "输入的电机额定速度值应为整数!", "输入的电机额定速度值应在%d~%d之间!"},
    {2265, true, 0, 10000, 0, "输入的电机最高速度值应为整数!", "输入的电机最高速度值应在%d~%d之间!"},
    {2266, true, 0, 100, 0, "输入的电机磁极数值应为整数!", "输入的电机磁极数值应在%d~%d之间!"},
    {2267, false, 0, 255, 2, nullptr, "输入的直线电机磁极距值应在%s~%s之间!"},
    {2268, false, 0, 6553.5, 2, nullptr, "输入的电机反电势值应在%s~%s之间!"},
    {2269, false, 0, 131.07, 3, nullptr, "输入的电机电阻值应在%s~%s之间!"},
    {2270, false, 0, 655350, 2, nullptr, "输入的电机本体惯量/质量应在%s~%s之间!"},
    {2271, true, 0, 359, 0, "输入的电机磁极偏移角度值应为整数!", "输入的电机磁极偏移角度应在%d~%d之间!"},
    {2273, false, 0, 655.35, 2, nullptr, "输入的电机d轴电感值在%s~%s之间!"},
    {2272, false, 0, 655.35, 2, nullptr, "输入的电机q轴电感值应在%s~%s之间!"},
    {2274, true, 0, 65535, 0, "输入的电流环增益值应为整数!", "输入的电流环增益应值在%d~%d之间!"},
    {2275, true, 0, 65535, 0, "输入的电流环积分时间值应为整数!", "输入的电流环积分时间应在%d~%d之间!"},
    {2276, true, 0, 115, 0, "输入的过载基电流值应为整数!", "输入的过载基电流值应在%d~%d之间!"},
    {2277, true, 0, 800, 0, "输入的过载中间电流值应为整数!", "输入的过载中间电流值应在%d~%d之间!"},
    {2278, true, 0, 800, 0, "输入的过载最大电流值应为整数!", "输入的过载最大电流值应在%d~%d之间!"},
    {2279, true, 0, 2550, 0, "输入的过载中间电流允许时间应为整数!",
     "输入的过载中间电流允许时间应在%d~%d之间!"},
    {2280, true, 0, 255, 0, "输入的过载最大电流允许时间应为整数!",
     "输入的过载最大电流允许时间应在%d~%d之间!"},
};

// The edits whose number goes to one or two parameters as the number times perUnit: they also keep within
// the top of those parameters' ranges.
struct FieldRows {
    int id;
    int row, row2;
    double perUnit;
};

const FieldRows kFieldRows[] = {
    {2260, kRowPnF07, kRowPnF07, 10},  {2261, kRowPnF08, kRowPnF08, 10}, {2268, kRowPnF09, kRowPnF09, 10},
    {2269, kRowPnF0B, kRowPnF0B, 500}, {2271, kRowPnF14, kRowPnF14, 1},  {2272, kRowPnF0A, kRowPnF0A, 100},
    {2273, kRowPnF0D, kRowPnF0D, 100}, {2274, kRowPnF10, kRowPnF12, 1},  {2275, kRowPnF11, kRowPnF13, 1},
    {2278, kRowPnF1A, kRowPnF1A, 1},
};

std::string Number(double v, int decimals) {
    return decimals == 0 ? std::to_string(static_cast<long long>(v)) : MotorText::Fixed(v, decimals);
}

// Replaces the two placeholders (%d or %s) of a message with the limits.
std::string WithLimits(std::string text, double lower, double upper, int decimals) {
    for (double v : {lower, upper}) {
        const size_t at = text.find('%');
        if (at == std::string::npos)
            break;
        text.replace(at, 2, Number(v, decimals));
    }
    return text;
}

} // namespace

FieldCheck CheckField(int editId, const std::string& text, bool w2, bool linear) {
    SettingFieldRule rule{};
    const char* englishRange = nullptr;
    if (editId == 2319) {
        rule = w2 ? SettingFieldRule{2319,
                              true,
                              180,
                              16384,
                              0,
                              "输入的编码器解析度应为整数!",
                              "输入的编码器解析度应在%d~%d之间!"}
                  : SettingFieldRule{2319,
                              true,
                              17,
                              48,
                              0,
                              "输入的编码器单圈长度应为整数!",
                              "输入的编码器单圈长度应在%d~%d之间!"};
    } else if (editId == 2321) {
        if (linear) {
            rule = {
                2321, true, 1, 65536, 0, "输入的光栅尺解析度应为整数!", "输入的光栅尺解析度应在%d~%d之间!"};
        } else {
            rule = {2321,
                    true,
                    10,
                    32,
                    0,
                    "输入的编码器多圈长度应为整数!",
                    "输入的编码器多圈长度应在%d~%d之间,或者等于0!"};
            englishRange = "Input value range from %d to %d, or equal to zero.";
        }
    } else {
        for (const SettingFieldRule& r : kSettingFields)
            if (r.id == editId)
                rule = r;
    }
    // A linear motor's mass goes to the drive in 0.01 kg, a rotary inertia in its own unit.
    if (editId == 2270 && linear)
        rule.upper = 6553.5;
    for (const FieldRows& f : kFieldRows)
        if (f.id == editId)
            rule.upper = std::min({rule.upper, MotorConversion::RowUpper(f.row, f.perUnit),
                                   MotorConversion::RowUpper(f.row2, f.perUnit)});
    FieldCheck check;
    double value = 0;
    const char* english = englishRange ? englishRange : "Input value range from %d to %d .";
    // No text, or one that is not a number, would go to the drive as 0: it is refused like one out of range.
    if (!MotorText::ParseNumber(text, value)) {
        check.message = WithLimits(MotorTr(rule.rangeCn, english), rule.lower, rule.upper, rule.decimals);
        return check;
    }
    if (rule.integer && value != std::trunc(value)) {
        check.message = MotorTr(rule.integerCn, "The input value should be an integer.");
        return check;
    }
    const bool zeroAllowed = editId == 2321 && !linear && value == 0;
    if (!zeroAllowed && (value < rule.lower || value > rule.upper)) {
        check.message = WithLimits(MotorTr(rule.rangeCn, english), rule.lower, rule.upper, rule.decimals);
        return check;
    }
    check.value = value;
    return check;
}

std::string CheckValuesForDrive(const MotorParaValues& v, bool linear) {
    // Rated and maximum speed share PnF03, one byte each in the unit the maximum speed decides.
    const int speedLimit = v.maxSpeed < 1000 ? 2559 : 25599;
    if (v.ratedSpeed > speedLimit)
        return WithLimits(MotorTr("输入的电机额定速度值应在%d~%d之间!", "Input value range from %d to %d ."),
                          0, speedLimit, 0);
    if (v.ratedTorque == 0 && v.maxTorque != 0)
        return MotorTr("电机额定扭矩/推力不能为0!", "The rated torque (force) must not be 0.");
    // PnF06 holds the maximum in whole percent of the rated one, within its range.
    const double ratioLimit = MotorConversion::RowUpper(kRowPnF06, 1);
    if (v.ratedTorque != 0 && v.maxTorque * 100 / v.ratedTorque >= ratioLimit + 1)
        return MotorTr("电机最大扭矩/推力不能超过额定值的", "The maximum torque (force) must not exceed ") +
               Number(ratioLimit, 0) + MotorTr("%!", " % of the rated one.");
    // The kind may have changed since the mass or inertia was entered.
    if ((linear ? v.inertia * 100 : v.inertia) > 655350)
        return WithLimits(
            MotorTr("输入的电机本体惯量/质量应在%s~%s之间!", "Input value range from %d to %d ."), 0,
            linear ? 6553.5 : 655350, 2);
    // Every value the write sends must lie within its parameter's range, or the drive would refuse it
    // halfway through.
    uint16_t image[kSettingImageRegs] = {};
    ValuesToDrive(v, linear, 0, image);
    MotorParamValues values{};
    std::vector<int> rows;
    for (int i = 0; i < kSettingImageRegs; ++i) {
        values[kRowPnF02 + i] = image[i];
        rows.push_back(kRowPnF02 + i);
    }
    return MotorConversion::CheckRowRanges(values, rows);
}

std::string FieldText(int editId, double value) {
    // The resistance is shown with two decimals, though its range message has three.
    if (editId == 2269)
        return Number(value, 2);
    for (const SettingFieldRule& r : kSettingFields)
        if (r.id == editId)
            return Number(value, r.decimals);
    return Number(value, 0);
}

} // namespace MotorSettingRules
