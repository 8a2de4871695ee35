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
