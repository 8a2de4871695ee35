#pragma once
// Parameter value texts. A text ending in "H" is hexadecimal (four digits and "H" for a one-register
// parameter, eight for a two-register one), any other text a decimal number. Which form a parameter's
// texts take is recorded once from its definition (CKorvexPara::Form) and never re-derived from a later
// text, so a signed value that once read 0 keeps its sign. Every value on its way to the drive goes
// through WordsOfText or CheckValue: outside the parameter's range or its registers it is refused with a
// message, never cut to fit. A parameter's sub-settings are digit groups of its hexadecimal value, counted
// from the right.

#include "model/CKorvexPara.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ParaText {

bool IsHex(const std::string& text);

// The text without its trailing "H" (the text itself when it has none).
std::string HexDigits(const std::string& text);

// Upper-case hexadecimal value text: four digits and "H" for one register, eight for two.
std::string HexText(std::uint32_t value, int regs);

// The limits of a value: what a parameter's registers hold in its form (0..0xFFFF or 0..0xFFFFFFFF
// unsigned and hexadecimal, -0x8000..0x7FFF or the signed 32-bit range signed), or its range within them.
struct Limits {
    long long min = 0;
    long long max = 0;
};
Limits RegisterLimits(ParaForm form, int regs);
// The two texts of a range such as "0～5000" (full-width tilde), "-100~100" or "0 to 100": the text before
// the tilde and the text after it; without a tilde, the leading run of number characters (0-9, A-F, a-f,
// "-") and everything from the next number character on. A text without any separator gives an empty
// minimum and the whole text as maximum. Spaces stay where they are.
struct RangeTexts {
    std::string min;
    std::string max;
};
RangeTexts SplitRangeText(const std::string& range);
// The parameter's range text split as above, each bound the number its text begins with (so "0至100",
// "0 to 100" and "0～5000 rpm" all give two bounds; hexadecimal digits for a hexadecimal parameter),
// kept within its register limits. A range text without two readable bounds gives the register limits alone,
// and fromText tells which it was.
Limits RangeLimits(const CKorvexPara& para, bool* fromText = nullptr);

// The value text of a value in the parameter's form: four or eight hexadecimal digits and "H" for one or
// two registers, else the decimal number.
std::string ValueText(const CKorvexPara& para, long long value);
// The value held by the parameter's registers, read in its form: signed parameters sign-extend.
long long WordsValue(const CKorvexPara& para, const std::uint16_t* words);
// The value text of the parameter's registers (one register: the word; two: second x 65536 + first).
std::string FromRegisters(const CKorvexPara& para, const std::uint16_t* words);
// The same for a value already composed from its registers (its low 16 or 32 bits are used).
std::string FromBits(const CKorvexPara& para, std::uint32_t bits);

// A value text as a number, the whole text (blanks around it allowed): hexadecimal digits and "H" (at most
// eight), or a decimal number with an optional sign. False when it is neither.
bool ParseValueText(const std::string& text, long long& value);

// Whether a value lies within the parameter's range; when not, a message naming the parameter, the value
// and the range.
bool CheckValue(const CKorvexPara& para, long long value, std::string& message);
// That message for a value shown as the text given (a file's text, say, rather than the value it stands for).
std::string OutOfRangeMessage(const CKorvexPara& para, const std::string& valueText);
// A value text to the words that write it, refused with a message when it is not a number or lies outside
// the parameter's range. Nothing is cut: a value the registers cannot hold is refused.
bool WordsOfText(const CKorvexPara& para, const std::string& text, std::vector<std::uint16_t>& words,
                 std::string& message);
// Parameter numbers (or other short entries) for a message. A list of more than one starts on a line of its
// own and breaks only between whole entries, each of its lines but the last ending with the comma, and no
// line longer than the narrowest message box shows unbroken (42 characters: six parameter numbers), so no
// line of it breaks where the box wraps the sentence before it.
std::string IdList(const std::vector<std::string>& ids);

// The message for a text that is not a value of the parameter.
std::string NotAValueMessage(const CKorvexPara& para, const std::string& text);

// The definition of the parameter with this number among the loaded definitions; without one (no definitions
// loaded, or the number not defined), a record of that number without a range: one unsigned register.
CKorvexPara DefinitionOf(const std::string& id);
// A value a person entered for the parameter with this number, on its way to the drive: it must lie within
// the range of the parameter's definition and, where the window keeps a narrower rule of its own, within
// `own` too. False, with the range message naming the range it must keep, when it does not.
bool CheckTypedValue(const std::string& id, long long value, std::string& message,
                     const std::optional<Limits>& own = std::nullopt);

// The C library's decimal reading: leading blanks, an optional sign, the digits that follow; 0 without
// digits. `digits` tells whether any digit was read.
long long LeadingDecimal(const std::string& text, bool* digits = nullptr);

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

// A value whose sub-settings were chosen in the digit pop-up over `base`, put over `fresh` (the same
// parameter's value read later): a sub-setting whose digits differ from the base's keeps the digits chosen,
// every other digit is fresh's. Value texts of one hexadecimal parameter; fresh itself when their digit
// counts differ.
std::string RebaseDigits(const std::vector<CKorvexSubPara>& subs, const std::string& base,
                         const std::string& edited, const std::string& fresh);

} // namespace ParaText
