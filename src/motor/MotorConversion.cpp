#include "motor/MotorConversion.h"

#include "motor/MotorLanguage.h"
#include "motor/MotorValueText.h"

#include <cmath>

using MotorText::Trunc16;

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
int TruncInt(double v) {
    if (!std::isfinite(v) || v >= 2147483647.0 || v <= -2147483648.0)
        return 0;
    return static_cast<int>(std::trunc(v));
}

// The rotary torque ladder's first limit is the single-precision 655.35.
constexpr double kTorqueLimit = static_cast<double>(655.35f);

struct Ladder {
    uint16_t value;
    int exponent; // a signed byte
};

Ladder TorqueLadder(double tr, bool linear) {
    if (linear) {
        if (tr < 1)
            return {Trunc16(tr * 10), 0xFF};
        if (tr <= 65535)
            return {Trunc16(tr), 0};
        return {Trunc16(tr / 10), 1};
    }
    if (tr <= kTorqueLimit)
        return {Trunc16(tr * 100), 0};
    if (tr <= 6553.5)
        return {Trunc16(tr * 10), 1};
    return {Trunc16(tr), 2};
}

Ladder InertiaLadder(double j) {
    if (j < 1)
        return {Trunc16(j * 10), 0xFF};
    if (j <= 65535)
        return {Trunc16(j), 0};
    if (j <= 655350)
        return {Trunc16(j / 10), 1};
    if (j <= 6553500)
        return {Trunc16(j / 100), 2};
    if (j <= 65535000)
        return {Trunc16(j / 1000), 3};
    return {Trunc16(j / 10000), 4};
}

uint16_t U16(long long v) {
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
    m.m_nOffsetAngle = p[kRowPnF14];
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
    a[kRowPnF02] = U16(bigPower ? m.m_nPower / 10 : m.m_nPower);
    a[kRowPnF03] = slow ? U16(m.m_nRatedSpeed / 10 + (m.m_nMaxSpeed / 10) * 256LL)
                        : U16(m.m_nRatedSpeed / 100 + (m.m_nMaxSpeed / 100) * 256LL);
    a[kRowPnF04] = U16(m.m_nPoles * 256LL + 10);
    const Ladder torque = TorqueLadder(m.m_dRatedTorque, linear);
    a[kRowPnF05] = torque.value;
    // The page check keeps the rated torque from 0; a record that bypassed it gets no ratio.
    a[kRowPnF06] = m.m_dRatedTorque != 0 ? Trunc16(m.m_dMaxTorque * 100 / m.m_dRatedTorque) : 0;
    a[kRowPnF07] = Trunc16(m.m_dRatedCurrent * 10);
    a[kRowPnF08] = Trunc16(m.m_dMaxCurrent * 10);
    a[kRowPnF09] = Trunc16(m.m_dBackEmf * 10);
    a[kRowPnF0A] = Trunc16(m.m_dLq * 100);
    a[kRowPnF0B] = Trunc16(m.m_dResistance * 1000 / 2);
    const Ladder inertia = InertiaLadder(linear ? m.m_dInertia * 100 : m.m_dInertia);
    a[kRowPnF0C] = inertia.value;
    a[kRowPnF0D] = Trunc16(m.m_dLd * 100);
    a[kRowPnF0E] = static_cast<uint16_t>((bigPower ? 1 : 0) | (slow ? 0xFF00 : 0));
    a[kRowPnF0F] = U16(m.m_nAdvFunc2);
    a[kRowPnF10] = U16(m.m_nCurrentKp);
    a[kRowPnF11] = U16(m.m_nCurrentKi);
    a[kRowPnF12] = U16(m.m_nCurrentKp);
    a[kRowPnF13] = U16(m.m_nCurrentKi);
    a[kRowPnF14] = U16(m.m_nOffsetAngle);
    a[kRowPnF15] = Trunc16(m.m_dPolePitch * 10);
    a[kRowPnF16] = slow ? 2000 : 1200;
    a[kRowPnF17] = 30;
    a[kRowPnF18] = static_cast<uint16_t>((torque.exponent & 0xFF) | ((inertia.exponent & 0xFF) << 8));
    a[kRowPnF19] = U16((m.m_nOverloadMiddle1 / 10) * 256LL + m.m_nOverloadBase);
    a[kRowPnF1A] = U16(m.m_nOverloadMiddle2);
    a[kRowPnF1B] = U16(m.m_nOverloadTime1 / 10 + m.m_nOverloadTime2 * 256LL);
    a[kRowPnF1C] = IsUserMotorSetting(before[kRowPnE01]) ? before[kRowPnF1C] : 0x1000;
    a[kRowPnF1D] = U16(m.m_nLeadAngle0);
    a[kRowPnF1E] = U16(m.m_nLeadAngle1);
    a[kRowPnF1F] = U16(m.m_nLeadAngle2);
    return a;
}

std::string CheckMotorTexts(const MotorDataTexts& t, bool linear, bool userLibrary) {
    using MotorText::LeadingDouble;
    using MotorText::LeadingInt;
    struct Check {
        bool fails;
        const char* chinese;
        const char* english;
    };
    const double inertia = LeadingDouble(t.inertia);
    const Check common[] = {
        {t.model.empty() || t.model == "输入型号" || t.model == "Enter motor model", "请输入电机型号名称!",
         "Please enter the motor model name."},
        {userLibrary && t.model.find(',') != std::string::npos, "电机型号名称不能包含逗号!",
         "The motor model name must not contain a comma."},
        {t.power.empty() || LeadingInt(t.power) < 1, "请输入电机功率参数!",
         "Please enter the motor power parameter."},
        {t.ratedCurrent.empty() || LeadingDouble(t.ratedCurrent) < 0.1, "请输入电机额定电流参数!",
         "Please enter the motor continuous current parameter."},
        {t.maxCurrent.empty() || LeadingDouble(t.maxCurrent) < 0.1, "请输入电机最大电流参数!",
         "Please enter the motor peak current parameter."},
        {t.ratedSpeed.empty() || LeadingInt(t.ratedSpeed) < 10, "请输入电机额定速度参数!",
         "Please enter the motor rated speed parameter."},
        {t.maxSpeed.empty() || LeadingInt(t.maxSpeed) < 10, "请输入电机最大速度参数!",
         "Please enter the motor max speed parameter."},
    };
    const Check linearChecks[] = {
        {t.ratedTorque.empty() || LeadingInt(t.ratedTorque) < 1, "请输入电机额定推力参数!",
         "Please enter the motor continuous force parameter."},
        {t.maxTorque.empty() || LeadingInt(t.maxTorque) < 1, "请输入电机最大推力参数!",
         "Please enter the motor peak force parameter."},
        {t.polePitch.empty() || LeadingInt(t.polePitch) < 1, "请输入电机磁极距参数!",
         "Please enter the line motor half electrical cycle length parameter."},
        {t.inertia.empty() || inertia < 0.01, "请输入电机线圈质量参数!",
         "Please enter the motor coil weight parameter."},
    };
    const Check rotaryChecks[] = {
        {t.ratedTorque.empty() || LeadingDouble(t.ratedTorque) < 0.1, "请输入电机额定扭矩参数!",
         "Please enter the motor continuous torque parameter."},
        {t.maxTorque.empty() || LeadingDouble(t.maxTorque) < 0.1, "请输入电机最大扭矩参数!",
         "Please enter the motor peak torque parameter."},
        {t.poles.empty() || LeadingInt(t.poles) < 2, "请输入电机磁极数参数!",
         "Please enter the motor poles parameter."},
        {t.inertia.empty() || inertia < 0.1 || std::trunc(inertia) >= 655350001.0, "请输入电机惯量参数!",
         "Please enter the motor inertia parameter."},
    };
    const Check tail[] = {
        {t.backEmf.empty() || LeadingDouble(t.backEmf) < 10.0, "请输入电机反电势参数!",
         "Please enter the motor back emf parameter."},
        {t.resistance.empty() || LeadingDouble(t.resistance) < 0.001, "请输入电机绕组电阻参数!",
         "Please enter the motor resistance parameter."},
        {t.offsetAngle.empty() || LeadingInt(t.offsetAngle) > 359, "请输入电机电气偏移角参数!",
         "Please enter the motor offset angle parameter."},
        {t.ld.empty(), "请输入电机Ld参数!", "Please enter the motor Ld parameter."},
        {t.lq.empty(), "请输入电机Lq参数!", "Please enter the motor Lq parameter."},
        {t.kp.empty() || LeadingInt(t.kp) < 800, "请输入电机电流增益参数!",
         "Please enter the current loop gain parameters."},
        {t.ki.empty() || LeadingInt(t.ki) < 10, "请输入电机电流积分参数!",
         "Please enter the current loop integration parameter."},
    };
    for (const Check& c : common)
        if (c.fails)
            return MotorTr(c.chinese, c.english);
    for (const Check& c : linear ? linearChecks : rotaryChecks)
        if (c.fails)
            return MotorTr(c.chinese, c.english);
    for (const Check& c : tail)
        if (c.fails)
            return MotorTr(c.chinese, c.english);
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
