#pragma once
// One parameter definition. The number "Pn" + hexadecimal digits is also the holding register address:
// Pn10A is register 0x10A, and a 4-byte value takes that register (low word) and the next (high word).

#include "model/CKorvexSubPara.h"

#include <cstdint>
#include <string>
#include <vector>

// How a parameter's value is shown and read: hexadecimal ("0A00H"), signed decimal or unsigned decimal. The
// definition decides it once, at load; the value texts that replace the definition's keep it.
enum class ParaForm { Unsigned, Signed, Hex };

// The form a definition gives: hexadecimal when its value text ends in "H", signed when its value text or
// the minimum of its range begins with "-", else unsigned.
ParaForm ParaFormOf(const std::string& inputValue, const std::string& minMax);

class CKorvexPara {
public:
    CKorvexPara() = default;
    // The search key of the lookups; a parameter built from a number alone reads as 0000H.
    explicit CKorvexPara(const std::string& number) : id(number), InputValue("0000H"), Form(ParaForm::Hex) {}

    std::string id;                     // "Pn10A", as written in the definition file
    std::string ParameterName;          //
    std::string InputValue;             // value text: "0A00H" hexadecimal, "-15" signed, "400" unsigned
    std::string SetValue;               // unit text; may be empty
    std::string MinMax;                 // range text such as "10～20000"; may be empty
    int ParameterLen = 2;               // bytes: 2 (one register) or 4 (two registers)
    int ReadWrite = 1;                  // 0: read-only
    int Role = 0;                       // user level needed to see it
    ParaForm Form = ParaForm::Unsigned; // recorded at load, never taken from a later value text
    std::vector<CKorvexSubPara> SubParas;

    // Records are the same parameter when their numbers are equal.
    bool operator==(const CKorvexPara& other) const { return id == other.id; }

    // Register address from the number, or -1 when the number is not "Pn" + hexadecimal digits.
    int RegisterAddress() const;
    // Registers the value occupies.
    int RegisterCount() const { return ParameterLen / 2; }
};

// The value of a parameter from its registers: a 2-byte value is the first register, a 4-byte value is
// second register x 65536 + first register.
std::uint32_t CombineParaRegisters(int ParameterLen, const std::uint16_t* regs);
