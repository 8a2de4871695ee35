#pragma once
// The motor installation picks each text by comparing the language with "Chinese": equal gives the Chinese
// text, anything else the English one.

#include "shell/Globals.h"

inline bool MotorChinese() {
    return g_strLanguage == "Chinese";
}
inline const char* MotorTr(const char* chinese, const char* english) {
    return MotorChinese() ? chinese : english;
}

// A label that names a quantity differently for a rotary and a linear motor, by control id (the settings
// dialog and the wizard's first page use the same ids).
struct MotorKindLabel {
    int id;
    const char *rotaryCn, *rotaryEn, *linearCn, *linearEn;
    const char* text(bool linear) const {
        return linear ? MotorTr(linearCn, linearEn) : MotorTr(rotaryCn, rotaryEn);
    }
};
inline constexpr MotorKindLabel kMotorKindLabels[] = {
    {2284, "额定转矩(Nm)", "Rated Torque (Nm)", "额定推力(N)", "Rated Force (N)"},
    {2285, "最大转矩(Nm)", "Maximum Torque (Nm)", "最大推力(N)", "Maximum Force (N)"},
    {2286, "额定速度(min-1)", "Rated Speed (min-1)", "额定速度(mm/s)", "Rated Speed (mm/s)"},
    {2287, "最大速度(min-1)", "Maximum Speed (min-1)", "最大速度(mm/s)", "Maximum Speed (mm/s)"},
    {2290, "线反电势(mV/min-1)", "Voltage Constant (mV/min-1)", "线反电势(V/m/s)",
     "Voltage Constant (V/m/s)"},
};
// The inertia label of the same pages: the rotor's inertia, or the coil's mass of a linear motor.
inline constexpr MotorKindLabel kMotorInertiaLabel = {
    2292, "转子惯量(10^-6Kg.m^2)", "Rotor Inertia (10^-6Kg.m^2)", "线圈质量(Kg)", "Coil Mass (Kg)"};

// The template labels of the motor data edits, by edit id (the label's id is the edit's + 22), in the two
// columns the wizard's motor data page and the settings dialog both lay out.
struct MotorEditLabel {
    int edit;
    const char* label;
};
inline constexpr MotorEditLabel kMotorDataLeftColumn[] = {
    {2259, "额定功率(W)"},     {2260, "额定电流(Arms)"}, {2261, "最大电流(Arms)"},
    {2262, "额定转矩(Nm)"},    {2263, "最大转矩(Nm)"},   {2264, "额定速度(min-1)"},
    {2265, "最大速度(min-1)"}, {2266, "电机磁极数"},     {2267, "磁极距(1mm/180deg)"}};
inline constexpr MotorEditLabel kMotorDataRightColumn[] = {
    {2268, "线反电势(mV/min-1)"}, {2269, "线电阻(ohm)"}, {2270, "本体惯量(10^-6Kg.m^2)"},
    {2271, "编码器偏移角(deg)"},  {2273, "d轴电感(mH)"}, {2272, "q轴电感(mH)"}};
inline constexpr int kMotorLabelOffset = 22;

// The English labels of the motor data edits and the kind buttons, by control id: the wizard's motor data
// page and the settings dialog share them (the Chinese ones are their templates' own).
struct MotorEnglishLabel {
    int id;
    const char* text;
};
inline constexpr MotorEnglishLabel kMotorDataEnglishLabels[] = {
    {2281, "Motor Power (W)"},        {2282, "Rated Current (A)"},
    {2283, "Maximum Current (A)"},    {2284, "Rated Torque (Nm)"},
    {2285, "Maximum Torque (Nm)"},    {2286, "Rated Speed (min-1)"},
    {2287, "Maximum Speed (min-1)"},  {2288, "Motor Poles"},
    {2289, "Pole Pitch (mm/180deg)"}, {2290, "Voltage Constant (mV/min-1)"},
    {2291, "Line Resistance (ohm)"},  {2292, "Rotor Inertia (10^-6Kg.m^2)"},
    {2293, "Phase Offset (deg)"},     {2294, "Q-axis Inductance (mH)"},
    {2295, "D-axis Inductance (mH)"}, {2296, "Current Loop Gain"},
    {2297, "Current Loop Integral"},  {2309, "Rotary Motor"},
    {2310, "Linear Motor"},
};
