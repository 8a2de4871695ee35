#pragma once
// What marks a drive of our family, shared by the program (bus scan, identity checks) and the simulated
// drive. A drive of the family holds one of the two identification texts in its 16 registers from 0xC700; the
// scan accepts a drive only when the text read there equals one of them byte for byte.

#include <string_view>

namespace DriveFamily {

inline constexpr std::string_view kIdentTextA = "LUMETO+ AC SERVO FAMILY KD";    // KD drives
inline constexpr std::string_view kIdentTextB = "LUMETO+ AC SERVO FAMILY KD/W2"; // W2 drives
static_assert(kIdentTextA.size() == 26 && kIdentTextB.size() == 29);

// The first of the 16 identification registers.
inline constexpr int kIdentTextAddr = 0xC700;
inline constexpr int kIdentTextRegs = 16;

// Drive model codes (register 0xC000) of the shipped drive types.
inline constexpr int kModelKD2_01A = 0x0101; // "KD2-01A", 200 V class
inline constexpr int kModelW2_04A = 0x0204;  // "W2-04A", 200 V class, model text at 0xC800 begins with "W2"
inline constexpr int kModelKD4_10D = 0x0410; // "KD4-10D", 400 V class

inline bool IsFamilyIdentText(std::string_view text) {
    return text == kIdentTextA || text == kIdentTextB;
}

} // namespace DriveFamily
