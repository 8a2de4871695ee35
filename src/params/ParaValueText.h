#pragma once
// Parameter value texts. A text ending in "H" is hexadecimal (four digits and "H" for a one-register
// parameter, eight for a two-register one), a text beginning with "-" is signed decimal, any other text
// unsigned decimal. The form a parameter's text has in the definitions decides how every later reading
// shows it, so whatever makes a new text for a parameter makes it in the form of the text it replaces.
// A parameter's sub-settings are digit groups of its hexadecimal value, counted from the right.

#include "model/CKorvexSubPara.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ParaText {

bool IsHex(const std::string& text);
bool IsSigned(const std::string& text);

// The text without its trailing "H" (the text itself when it has none).
std::string HexDigits(const std::string& text);

// Upper-case hexadecimal value text: four digits and "H" for one register, eight for two.
std::string HexText(std::uint32_t value, int regs);

// The value text of a value read from the drive, in the form of `form` (the parameter's text before the
// reading). One register: the word; two registers: second word x 65536 + first word. A hexadecimal form
// with another register count gives an empty text.
std::string FromRegisters(const std::string& form, int regs, const std::uint16_t* words);
// The same for a value already composed from its registers (low 16 bits used for one register).
std::string FromValue(const std::string& form, int regs, std::uint32_t value);

// The C library's decimal reading: leading blanks, an optional sign, the digits that follow; 0 without
// digits. `digits` tells whether any digit was read.
long long LeadingDecimal(const std::string& text, bool* digits = nullptr);

// A value text as a number: a text ending in "H" as hexadecimal, any other as decimal. False when the text
// holds no number.
bool ToNumber(const std::string& text, long long& value);

// The words that write a value: its low 16 bits, and for two registers the next 16 bits after them.
std::vector<std::uint16_t> ToWords(long long value, int regs);

// The digits of sub-setting k: the SubParameterLen characters of `digits` that end (sum of the lengths of
// the sub-settings before k) characters before its end; fewer when the digits run out.
std::string SubDigits(const std::string& digits, const std::vector<CKorvexSubPara>& subs, size_t k);

// What a sub-setting row shows for its digits: the first choice that begins with them, whole, or the
// sub-setting's description when none does.
std::string SubSettingText(const CKorvexSubPara& sub, const std::string& subDigits);

// The texts of every sub-setting row of a parameter whose value text is `valueText`.
std::vector<std::string> SubSettingTexts(const std::vector<CKorvexSubPara>& subs,
                                         const std::string& valueText);

} // namespace ParaText
