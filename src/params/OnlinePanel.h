#pragma once
// What one panel of the online parameter editor shows: the value read from the drive, its text, and the
// picture of each of the eleven readout positions (position 0 is the rightmost). Pictures are numbered as
// the readout's bitmaps: digits 0-9 and A-F, blank, minus sign and the hexadecimal marker H.

#include <array>
#include <cstdint>
#include <string>

namespace OnlinePanel {

constexpr int kPanels = 5;
constexpr int kPositions = 11;
constexpr int kBitmapBlank = 392;
constexpr int kBitmapMinus = 393;
constexpr int kBitmapHex = 405;
constexpr int kBitmapUp = 249;
constexpr int kBitmapDown = 247;
// A position whose picture stays as it is.
constexpr int kKeep = -1;

// The bitmap of a hexadecimal digit character (either case), or kBitmapBlank for anything else.
int DigitBitmap(char c);

// Where a decimal panel puts its sign: the widest of its range's bounds, in digits.
int SignPosition(const std::string& minText, const std::string& maxText);

// The picture of every position. A hexadecimal text shows its digits right-aligned and H left of them;
// a decimal text its absolute value right-aligned, blanks up to the sign position and there a minus sign
// or a blank; positions above it stay. An empty text blanks every position.
std::array<int, kPositions> PanelBitmaps(const std::string& valueText, long long value, int signPosition);

// The first of the run of empty panels that ends with the last panel, or -1 when the last one is used.
int FirstTrailingEmptyPanel(const std::array<std::string, kPanels>& ids);

} // namespace OnlinePanel
