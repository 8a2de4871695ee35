#pragma once
// The 34 drive parameters that describe a motor (PnE00 to PnF1F), in register order. Every list, read,
// conversion, download and restore of the motor installation walks this table in row order, and the value
// arrays before and after a change are indexed by its rows. The four PnE rows come first, so a download that
// writes in table order has written PnE01 before it reaches the first PnF row.

#include <cstdint>
#include <string>

struct MotorParamDef {
    const char* m_strNumber; // "PnE00"
    uint16_t m_bHex;         // 1: values shown as four hexadecimal digits and "H"
    const char* m_strNameCn;
    const char* m_strNameEn;
    const char* m_strUnit;
};

constexpr int kMotorParamCount = 34;
extern const MotorParamDef g_MotorParamTable[kMotorParamCount];

// Row indexes the installation addresses by name.
enum MotorParamRow {
    kRowPnE00 = 0,
    kRowPnE01 = 1,
    kRowPnE04 = 2,
    kRowPnE07 = 3,
    kRowPnF02 = 4,
    kRowPnF03,
    kRowPnF04,
    kRowPnF05,
    kRowPnF06,
    kRowPnF07,
    kRowPnF08,
    kRowPnF09,
    kRowPnF0A,
    kRowPnF0B,
    kRowPnF0C,
    kRowPnF0D,
    kRowPnF0E,
    kRowPnF0F,
    kRowPnF10,
    kRowPnF11,
    kRowPnF12,
    kRowPnF13,
    kRowPnF14,
    kRowPnF15,
    kRowPnF16,
    kRowPnF17,
    kRowPnF18,
    kRowPnF19,
    kRowPnF1A,
    kRowPnF1B,
    kRowPnF1C,
    kRowPnF1D,
    kRowPnF1E,
    kRowPnF1F,
};

// The register of a parameter number: its last three characters read as hexadecimal ("PnE01" is 0xE01);
// -1 when they are not hexadecimal digits.
int ParamNumberAddress(const std::string& number);
// The register of a table row.
int MotorParamAddress(int row);
// The parameter name of a row in the current language.
const char* MotorParamName(int row);

// Motor parameters at and above this register (the PnF rows) are written only while PnE01 says the motor
// data are the user's.
constexpr int kFirstUserMotorRegister = 0xF00;
constexpr int kRegPnE01 = 0xE01;
// PnE01's top four bits are 2 when the drive takes its motor data from the PnF parameters.
inline bool IsUserMotorSetting(uint16_t pnE01) {
    return (pnE01 & 0xF000) == 0x2000;
}

// The motor model text the drive reports (11 registers from 0xC811), read when the wizard opens and written
// back by its restore. UTF-8.
extern std::string g_strDriveMotorModel;
