#include "motor/MotorConversion.h"

#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"

#include <cmath>
#include <limits>
#include <span>

using MotorText::TruncInt;
using MotorText::Units16;

namespace MotorConversion {
namespace {

int Low(uint16_t v) {
    return v & 0xFF;
}
int High(uint16_t v) {
    return v >> 8;
}
int SignedByte(int byte) {
    return static_cast<int8_t>(static_cast<uint8_t>(byte));
}
double Pow10(int e) {
    return std::pow(10.0, e);
}

// The rotary torque ladder's first limit is the single-precision 655.35.
constexpr double kMotorConversionTorqueLimit = static_cast<double>(655.35f);

struct Ladder {
    uint16_t value;
    int exponent; // a signed byte
};

Ladder TorqueLadder(double tr, bool linear) {
    if (linear) {
        if (tr < 1)
            return {Units16(tr * 10), 0xFF};
        if (tr <= 65535)
            return {Units16(tr), 0};
        return {Units16(tr / 10), 1};
    }
    if (tr <= kMotorConversionTorqueLimit)
        return {Units16(tr * 100), 0};
    if (tr <= 6553.5)
        return {Units16(tr * 10), 1};
    return {Units16(tr), 2};
}

Ladder InertiaLadder(double j) {
    if (j < 1)
        return {Units16(j * 10), 0xFF};
    if (j <= 65535)
        return {Units16(j), 0};
    if (j <= 655350)
        return {Units16(j / 10), 1};
    if (j <= 6553500)
        return {Units16(j / 100), 2};
    if (j <= 65535000)
        return {Units16(j / 1000), 3};
    return {Units16(j / 10000), 4};
}

uint16_t ConversionU16(long long v) {
    return static_cast<uint16_t>(v);
}

} // namespace

void ParametersToMotor(const MotorParamValues& p, bool linear, CMotorPara& m) {
    const int powerExp = SignedByte(Low(p[kRowPnF0E]));
    const int speedExp = SignedByte(High(p[kRowPnF0E])) + 2;
    const int torqueExp = SignedByte(Low(p[kRowPnF18]));
    const int inertiaExp = SignedByte(High(p[kRowPnF18]));
    m.m_nPower = TruncInt(p[kRowPnF02] * Pow10(powerExp));
    m.m_dRatedCurrent = p[kRowPnF07] / 10.0;
    m.m_dMaxCurrent = p[kRowPnF08] / 10.0;
    m.m_dRatedTorque = p[kRowPnF05] * Pow10(linear ? torqueExp : torqueExp - 2);
    m.m_dMaxTorque = p[kRowPnF06] * m.m_dRatedTorque / 100;
    m.m_dInertia = p[kRowPnF0C] * Pow10(linear ? inertiaExp - 2 : inertiaExp);
    m.m_nRatedSpeed = TruncInt(Low(p[kRowPnF03]) * Pow10(speedExp));
    m.m_nMaxSpeed = TruncInt(High(p[kRowPnF03]) * Pow10(speedExp));
    m.m_nPoles = High(p[kRowPnF04]);
    m.m_dPolePitch = p[kRowPnF15] / 10.0;
    m.m_dBackEmf = p[kRowPnF09] / 10.0;
    m.m_dResistance = p[kRowPnF0B] * 2 / 1000.0;
    m.m_nOffsetAngle = p[kRowPnF14]; // 0..359 as the drive takes it; what else it holds is shown as it is
    m.m_dLd = p[kRowPnF0D] / 100.0;
    m.m_dLq = p[kRowPnF0A] / 100.0;
    m.m_nCurrentKp = p[kRowPnF10];
    m.m_nCurrentKi = p[kRowPnF11];
    m.m_nOverloadBase = Low(p[kRowPnF19]);
    m.m_nOverloadMiddle1 = High(p[kRowPnF19]) * 10;
    m.m_nOverloadMiddle2 = p[kRowPnF1A];
    m.m_nOverloadTime1 = Low(p[kRowPnF1B]) * 10;
    m.m_nOverloadTime2 = High(p[kRowPnF1B]);
}

void ReadMotorTexts(const MotorDataTexts& t, CMotorPara& m) {
    using MotorText::LeadingDouble;
    using MotorText::LeadingInt;
    m.m_strModel = t.model;
    m.m_nPower = LeadingInt(t.power);
    m.m_dRatedCurrent = LeadingDouble(t.ratedCurrent);
    m.m_dMaxCurrent = LeadingDouble(t.maxCurrent);
    m.m_dRatedTorque = LeadingDouble(t.ratedTorque);
    m.m_dMaxTorque = LeadingDouble(t.maxTorque);
    m.m_nRatedSpeed = LeadingInt(t.ratedSpeed);
    m.m_nMaxSpeed = LeadingInt(t.maxSpeed);
    m.m_nPoles = LeadingInt(t.poles);
    m.m_dPolePitch = LeadingDouble(t.polePitch);
    m.m_dInertia = LeadingDouble(t.inertia);
    m.m_dBackEmf = LeadingDouble(t.backEmf);
    m.m_dResistance = LeadingDouble(t.resistance);
    m.m_dLd = LeadingDouble(t.ld);
    m.m_dLq = LeadingDouble(t.lq);
    m.m_nOffsetAngle = LeadingInt(t.offsetAngle);
    m.m_nCurrentKp = LeadingInt(t.kp);
    m.m_nCurrentKi = LeadingInt(t.ki);
    m.m_nOverloadBase = LeadingInt(t.overloadBase);
    m.m_nOverloadMiddle1 = LeadingInt(t.overloadMiddle1);
    m.m_nOverloadMiddle2 = LeadingInt(t.overloadMiddle2);
    m.m_nOverloadTime1 = LeadingInt(t.overloadTime1);
    m.m_nOverloadTime2 = LeadingInt(t.overloadTime2);
    m.m_nLeadAngle0 = m.m_nLeadAngle1 = m.m_nLeadAngle2 = 0;
    m.m_nReserved1 = m.m_nAdvFunc2 = m.m_nReserved2 = 0;
}

MotorParamValues MotorToParameters(const CMotorPara& m, bool linear, const MotorParamValues& before) {
    MotorParamValues a = before;
    a[kRowPnE01] = static_cast<uint16_t>((before[kRowPnE01] & 0x0FFF) | 0x2000);
    const bool slow = m.m_nMaxSpeed < 1000;
    const bool bigPower = m.m_nPower > 65535;
    a[kRowPnF02] = ConversionU16(bigPower ? m.m_nPower / 10 : m.m_nPower);
    a[kRowPnF03] = slow ? ConversionU16(m.m_nRatedSpeed / 10 + (m.m_nMaxSpeed / 10) * 256LL)
                        : ConversionU16(m.m_nRatedSpeed / 100 + (m.m_nMaxSpeed / 100) * 256LL);
    a[kRowPnF04] = ConversionU16(m.m_nPoles * 256LL + 10);
    const Ladder torque = TorqueLadder(m.m_dRatedTorque, linear);
    a[kRowPnF05] = torque.value;
    // The page check keeps the rated torque from 0; a record that bypassed it gets no ratio.
    a[kRowPnF06] = m.m_dRatedTorque != 0 ? Units16(m.m_dMaxTorque * 100 / m.m_dRatedTorque) : 0;
    a[kRowPnF07] = Units16(m.m_dRatedCurrent * 10);
    a[kRowPnF08] = Units16(m.m_dMaxCurrent * 10);
    a[kRowPnF09] = Units16(m.m_dBackEmf * 10);
    a[kRowPnF0A] = Units16(m.m_dLq * 100);
    a[kRowPnF0B] = Units16(m.m_dResistance * 1000 / 2);
    const Ladder inertia = InertiaLadder(linear ? m.m_dInertia * 100 : m.m_dInertia);
    a[kRowPnF0C] = inertia.value;
    a[kRowPnF0D] = Units16(m.m_dLd * 100);
    a[kRowPnF0E] = static_cast<uint16_t>((bigPower ? 1 : 0) | (slow ? 0xFF00 : 0));
    a[kRowPnF0F] = ConversionU16(m.m_nAdvFunc2);
    a[kRowPnF10] = ConversionU16(m.m_nCurrentKp);
    a[kRowPnF11] = ConversionU16(m.m_nCurrentKi);
    a[kRowPnF12] = ConversionU16(m.m_nCurrentKp);
    a[kRowPnF13] = ConversionU16(m.m_nCurrentKi);
    a[kRowPnF14] = ConversionU16(m.m_nOffsetAngle);
    a[kRowPnF15] = Units16(m.m_dPolePitch * 10);
    a[kRowPnF16] = slow ? 2000 : 1200;
    a[kRowPnF17] = 30;
    a[kRowPnF18] = static_cast<uint16_t>((torque.exponent & 0xFF) | ((inertia.exponent & 0xFF) << 8));
    a[kRowPnF19] = ConversionU16((m.m_nOverloadMiddle1 / 10) * 256LL + m.m_nOverloadBase);
    a[kRowPnF1A] = ConversionU16(m.m_nOverloadMiddle2);
    a[kRowPnF1B] = ConversionU16(m.m_nOverloadTime1 / 10 + m.m_nOverloadTime2 * 256LL);
    a[kRowPnF1C] = IsUserMotorSetting(before[kRowPnE01]) ? before[kRowPnF1C] : 0x1000;
    a[kRowPnF1D] = ConversionU16(m.m_nLeadAngle0);
    a[kRowPnF1E] = ConversionU16(m.m_nLeadAngle1);
    a[kRowPnF1F] = ConversionU16(m.m_nLeadAngle2);
    return a;
}

namespace {

// The largest offset angle the engineer may enter, in degrees.
constexpr int kMaxOffsetAngle = 359;

// A limit as the engineer would type it: no more decimals than it has.
std::string Limit(double v) {
    for (int decimals = 0; decimals < 3; ++decimals)
        if (std::abs(v * std::pow(10.0, decimals) - std::round(v * std::pow(10.0, decimals))) < 1e-9)
            return MotorText::Fixed(v, decimals);
    return MotorText::Fixed(v, 3);
}

// The maximum torque or force has no limit of its own: the check of its ratio to the rated one decides.
constexpr double kNoUpperLimit = std::numeric_limits<double>::infinity();

// The rows whose values come from the motor data page and from the overload page.
constexpr int kMotorDataRows[] = {kRowPnF02, kRowPnF03, kRowPnF04, kRowPnF05, kRowPnF06, kRowPnF07, kRowPnF08,
                                  kRowPnF09, kRowPnF0A, kRowPnF0B, kRowPnF0C, kRowPnF0D, kRowPnF0E, kRowPnF10,
                                  kRowPnF11, kRowPnF12, kRowPnF13, kRowPnF14, kRowPnF15, kRowPnF18};
constexpr int kOverloadRows[] = {kRowPnF19, kRowPnF1A, kRowPnF1B};

// The drive's values of the rows a page's texts give, for the check against the definitions. The other
// rows are not looked at.
MotorParamValues PageValues(const MotorDataTexts& t, bool linear) {
    CMotorPara m;
    ReadMotorTexts(t, m);
    return MotorToParameters(m, linear, {});
}

// One edit of the pages: its text, whether it takes a whole number, the limits (the lower one from the
// page's own check, the upper one what the register, in its unit, can hold, or the top of its parameter's
// range), the message for a missing, non-numeric or too small entry and the name the range message gives.
struct ConversionFieldRule {
    const std::string* text;
    bool integer;
    double lower, upper;
    const char *promptCn, *promptEn;
    const char *nameCn, *nameEn;
    bool emptyIsZero = false;
    // A number below the lower limit gets the range message (the limit is the register's, not a prompt).
    bool rangeBelow = false;
};

// The message of the first rule the text breaks; empty when it keeps every rule. value receives the number.
std::string Check(const ConversionFieldRule& r, double& value) {
    // A rotary motor has no pole pitch: its edit, closed to the engineer, may be empty.
    if (r.emptyIsZero && r.text->find_first_not_of(" \t") == std::string::npos)
        return {};
    const bool number = MotorText::ParseNumber(*r.text, value);
    if (!number || (r.integer && value != std::trunc(value)) || (value < r.lower && !r.rangeBelow))
        return MotorTr(r.promptCn, r.promptEn);
    if (value > r.upper || value < r.lower)
        return std::string(MotorTr(r.nameCn, r.nameEn)) + MotorTr("应在", " must lie between ") +
               Limit(r.lower) + MotorTr("~", " and ") + Limit(r.upper) + MotorTr("之间!", ".");
    return {};
}

} // namespace

ParaText::Limits RowLimits(int row) {
    return ParaText::RangeLimits(ParaText::DefinitionOf(g_MotorParamTable[row].m_strNumber));
}

double RowUpper(int row, double perUnit) {
    return static_cast<double>(RowLimits(row).max) / perUnit;
}

std::string CheckRowRanges(const MotorParamValues& values, std::span<const int> rows) {
    std::string message;
    for (int row : rows)
        if (!ParaText::CheckValue(ParaText::DefinitionOf(g_MotorParamTable[row].m_strNumber), values[row],
                                  message))
            return message;
    return {};
}

std::span<const int> AllRows() {
    static const auto rows = [] {
        std::array<int, kMotorParamCount> all{};
        for (int i = 0; i < kMotorParamCount; ++i)
            all[i] = i;
        return all;
    }();
    return rows;
}

std::string StoredOffsetAngleNote(int angle, const std::string& model) {
    if (angle >= 0 && angle <= kMaxOffsetAngle)
        return {};
    const std::string value = std::to_string(angle);
    if (model.empty())
        return MotorTr("伺服中的电机电气偏移角(PnF14)为", "The drive's motor offset angle (PnF14) is ") +
               value +
               MotorTr("，超出0~359，按伺服中的值显示。继续之前请输入0~359之间的角度。",
                       ", outside 0 to 359. It is shown as the drive holds it; enter an angle from 0 to 359 "
                       "before going on.");
    return MotorTr("电机库中电机", "The offset angle of motor ") + model +
           MotorTr("的电气偏移角为", " in the motor library is ") + value +
           MotorTr(
               "，超出0~359，按电机库中的值显示。继续之前请输入0~359之间的角度。",
               ", outside 0 to 359. It is shown as the library holds it; enter an angle from 0 to 359 before "
               "going on.");
}

std::string CheckMotorTexts(const MotorDataTexts& t, bool linear, bool userLibrary,
                            const std::string** field) {
    const std::string* unused = nullptr;
    const std::string*& failed = field ? *field : unused;
    failed = &t.model;
    if (t.model.empty() || t.model == "输入型号" || t.model == "Enter motor model")
        return MotorTr("请输入电机型号名称!", "Please enter the motor model name.");
    if (userLibrary && t.model.find(',') != std::string::npos)
        return MotorTr("电机型号名称不能包含逗号!", "The motor model name must not contain a comma.");
    // The upper limits are what each register holds in its unit and with its largest exponent.
    const ConversionFieldRule common[] = {
        {&t.power, true, 1, 655359, "请输入电机功率参数!", "Please enter the motor power parameter.",
         "电机功率(W)", "The motor power (W)"},
        {&t.ratedCurrent, false, 0.1, RowUpper(kRowPnF07, 10), "请输入电机额定电流参数!",
         "Please enter the motor continuous current parameter.", "电机额定电流(A)", "The rated current (A)"},
        {&t.maxCurrent, false, 0.1, RowUpper(kRowPnF08, 10), "请输入电机最大电流参数!",
         "Please enter the motor peak current parameter.", "电机最大电流(A)", "The maximum current (A)"},
        {&t.ratedSpeed, true, 10, 25599, "请输入电机额定速度参数!",
         "Please enter the motor rated speed parameter.", "电机额定速度", "The rated speed"},
        {&t.maxSpeed, true, 10, 25599, "请输入电机最大速度参数!",
         "Please enter the motor max speed parameter.", "电机最大速度", "The maximum speed"},
    };
    const ConversionFieldRule linearRules[] = {
        {&t.ratedTorque, false, 1, 655359, "请输入电机额定推力参数!",
         "Please enter the motor continuous force parameter.", "电机额定推力(N)", "The rated force (N)"},
        {&t.maxTorque, false, 1, kNoUpperLimit, "请输入电机最大推力参数!",
         "Please enter the motor peak force parameter.", "电机最大推力(N)", "The maximum force (N)"},
        {&t.polePitch, false, 1, RowUpper(kRowPnF15, 10), "请输入电机磁极距参数!",
         "Please enter the line motor half electrical cycle length parameter.", "电机磁极距(mm)",
         "The pole pitch (mm)"},
        {&t.inertia, false, 0.01, 6553500, "请输入电机线圈质量参数!",
         "Please enter the motor coil weight parameter.", "电机线圈质量(Kg)", "The coil mass (kg)"},
        {&t.poles, true, 0, 255, "请输入电机磁极数参数!", "Please enter the motor poles parameter.",
         "电机磁极数", "The number of poles"},
    };
    const ConversionFieldRule rotaryRules[] = {
        {&t.ratedTorque, false, 0.1, 65535, "请输入电机额定扭矩参数!",
         "Please enter the motor continuous torque parameter.", "电机额定扭矩(Nm)", "The rated torque (Nm)"},
        {&t.maxTorque, false, 0.1, kNoUpperLimit, "请输入电机最大扭矩参数!",
         "Please enter the motor peak torque parameter.", "电机最大扭矩(Nm)", "The maximum torque (Nm)"},
        {&t.poles, true, 2, 255, "请输入电机磁极数参数!", "Please enter the motor poles parameter.",
         "电机磁极数", "The number of poles"},
        {&t.inertia, false, 0.1, 655350000, "请输入电机惯量参数!",
         "Please enter the motor inertia parameter.", "电机惯量", "The rotor inertia"},
        {&t.polePitch, false, 0, RowUpper(kRowPnF15, 10), "请输入电机磁极距参数!",
         "Please enter the line motor half electrical cycle length parameter.", "电机磁极距(mm)",
         "The pole pitch (mm)", true},
    };
    const ConversionFieldRule tail[] = {
        {&t.backEmf, false, 10, RowUpper(kRowPnF09, 10), "请输入电机反电势参数!",
         "Please enter the motor back emf parameter.", "电机反电势", "The back EMF"},
        {&t.resistance, false, 0.001, RowUpper(kRowPnF0B, 500), "请输入电机绕组电阻参数!",
         "Please enter the motor resistance parameter.", "电机绕组电阻(Ω)", "The resistance (ohm)"},
        // PnF14 holds an angle of one electrical turn, as the motor settings dialog takes it for the same
        // register: a negative angle would reach the drive as 65531 and more.
        {&t.offsetAngle, true, 0, std::min<double>(kMaxOffsetAngle, RowUpper(kRowPnF14, 1)),
         "请输入电机电气偏移角参数!", "Please enter the motor offset angle parameter.", "电机电气偏移角",
         "The offset angle", false, true},
        {&t.ld, false, 0, RowUpper(kRowPnF0D, 100), "请输入电机Ld参数!",
         "Please enter the motor Ld parameter.", "电机Ld(mH)", "Ld (mH)"},
        {&t.lq, false, 0, RowUpper(kRowPnF0A, 100), "请输入电机Lq参数!",
         "Please enter the motor Lq parameter.", "电机Lq(mH)", "Lq (mH)"},
        {&t.kp, true, 800, std::min(RowUpper(kRowPnF10, 1), RowUpper(kRowPnF12, 1)),
         "请输入电机电流增益参数!", "Please enter the current loop gain parameters.", "电机电流增益",
         "The current loop gain"},
        {&t.ki, true, 10, std::min(RowUpper(kRowPnF11, 1), RowUpper(kRowPnF13, 1)), "请输入电机电流积分参数!",
         "Please enter the current loop integration parameter.", "电机电流积分", "The current loop integral"},
    };
    double value = 0;
    for (const std::span<const ConversionFieldRule> rules :
         {std::span<const ConversionFieldRule>(common),
          linear ? std::span<const ConversionFieldRule>(linearRules)
                 : std::span<const ConversionFieldRule>(rotaryRules),
          std::span<const ConversionFieldRule>(tail)})
        for (const ConversionFieldRule& r : rules) {
            failed = r.text;
            if (std::string problem = Check(r, value); !problem.empty())
                return problem;
        }
    // Rated and maximum speed share PnF03, one byte each in the unit the maximum speed decides.
    double rated = 0, max = 0;
    MotorText::ParseNumber(t.ratedSpeed, rated);
    MotorText::ParseNumber(t.maxSpeed, max);
    const double speedLimit = max < 1000 ? 2559 : 25599;
    failed = &t.ratedSpeed;
    if (rated > speedLimit)
        return std::string(MotorTr("电机额定速度", "The rated speed")) +
               MotorTr("应在", " must lie between ") + "10" + MotorTr("~", " and ") + Limit(speedLimit) +
               MotorTr("之间!", ".");
    // PnF06 holds the maximum in whole percent of the rated torque or force, within its range.
    double tr = 0, tmax = 0;
    MotorText::ParseNumber(t.ratedTorque, tr);
    MotorText::ParseNumber(t.maxTorque, tmax);
    const double ratioLimit = RowUpper(kRowPnF06, 1);
    failed = &t.maxTorque;
    if (tmax * 100 / tr >= ratioLimit + 1) {
        const std::string limit = Limit(ratioLimit);
        return std::string(MotorTr("电机最大扭矩(推力)不能超过额定值的",
                                   "The maximum torque (force) must not exceed ")) +
               limit + MotorTr("%!", " % of the rated one.");
    }
    // A parameter the page's values make together names no one edit.
    failed = nullptr;
    return CheckRowRanges(PageValues(t, linear), kMotorDataRows);
}

std::string CheckOverloadTexts(const MotorDataTexts& t, const std::string** field) {
    const std::string* unused = nullptr;
    const std::string*& failed = field ? *field : unused;
    // PnF19 holds the base level in its low byte and middle level 1 in tens in its high byte, PnF1B time 1 in
    // tens in its low byte and time 2 in its high byte.
    const ConversionFieldRule rules[] = {
        {&t.overloadBase, true, 0, 255, "请输入过载连续转矩参数!", "Please enter the continuous torque.",
         "连续转矩(%)", "The continuous torque (%)"},
        {&t.overloadMiddle1, true, 0, 2559, "请输入过载中间转矩1参数!", "Please enter the middle torque 1.",
         "过载中间转矩1(%)", "The middle torque 1 (%)"},
        {&t.overloadMiddle2, true, 0, RowUpper(kRowPnF1A, 1), "请输入过载中间转矩2参数!",
         "Please enter the middle torque 2.", "过载中间转矩2(%)", "The middle torque 2 (%)"},
        {&t.overloadTime1, true, 0, 2559, "请输入过载中间转矩1允许时间参数!",
         "Please enter the time of middle torque 1.", "过载中间转矩1允许时间(s)",
         "The time of middle torque 1 (s)"},
        {&t.overloadTime2, true, 0, 255, "请输入过载中间转矩2允许时间参数!",
         "Please enter the time of middle torque 2.", "过载中间转矩2允许时间(s)",
         "The time of middle torque 2 (s)"},
    };
    double value = 0;
    for (const ConversionFieldRule& r : rules) {
        failed = r.text;
        if (std::string problem = Check(r, value); !problem.empty())
            return problem;
    }
    failed = nullptr;
    return CheckRowRanges(PageValues(t, false), kOverloadRows);
}

std::string CheckFeedbackTexts(const std::string& first, const std::string& second,
                               const std::string** field) {
    for (const std::string* text : {&first, &second}) {
        double value = 0;
        if (!MotorText::ParseNumber(*text, value) || value != std::trunc(value) || value < 0 ||
            value > 65535) {
            if (field)
                *field = text;
            return MotorTr("编码器设置值应为0~65535之间的整数!",
                           "The encoder settings must be whole numbers from 0 to 65535.");
        }
    }
    return {};
}

MotorDataTexts MotorToTexts(const CMotorPara& m) {
    using MotorText::Fixed;
    using MotorText::Int;
    MotorDataTexts t;
    t.model = m.m_strModel;
    t.power = Int(m.m_nPower);
    t.ratedCurrent = Fixed(m.m_dRatedCurrent, 1);
    t.maxCurrent = Fixed(m.m_dMaxCurrent, 1);
    t.ratedTorque = Fixed(m.m_dRatedTorque, 2);
    t.maxTorque = Fixed(m.m_dMaxTorque, 2);
    t.ratedSpeed = Int(m.m_nRatedSpeed);
    t.maxSpeed = Int(m.m_nMaxSpeed);
    t.inertia = Fixed(m.m_dInertia, 2);
    t.polePitch = Fixed(m.m_dPolePitch, 1);
    t.poles = Int(m.m_nPoles);
    t.backEmf = Fixed(m.m_dBackEmf, 1);
    t.resistance = Fixed(m.m_dResistance, 3);
    t.ld = Fixed(m.m_dLd, 2);
    t.lq = Fixed(m.m_dLq, 2);
    t.offsetAngle = Int(m.m_nOffsetAngle);
    t.kp = Int(m.m_nCurrentKp);
    t.ki = Int(m.m_nCurrentKi);
    t.overloadBase = Int(m.m_nOverloadBase);
    t.overloadMiddle1 = Int(m.m_nOverloadMiddle1);
    t.overloadMiddle2 = Int(m.m_nOverloadMiddle2);
    t.overloadTime1 = Int(m.m_nOverloadTime1);
    t.overloadTime2 = Int(m.m_nOverloadTime2);
    return t;
}

} // namespace MotorConversion
