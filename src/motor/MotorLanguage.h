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
