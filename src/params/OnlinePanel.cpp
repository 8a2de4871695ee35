#include "params/OnlinePanel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace OnlinePanel {
namespace {

int DigitCount(const std::string& bound) {
    int n = 0;
    for (char c : bound)
        if (std::isdigit(static_cast<unsigned char>(c)))
            ++n;
    return n;
}

} // namespace

int DigitBitmap(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= '0' && c <= '9')
        return c + 183;
    if (c >= 'A' && c <= 'F')
        return c + 176;
    return kBitmapBlank;
}

int SignPosition(const std::string& minText, const std::string& maxText) {
    return std::min(std::max(DigitCount(minText), DigitCount(maxText)), kPositions - 1);
}

std::array<int, kPositions> PanelBitmaps(const std::string& valueText, long long value, int signPosition) {
    std::array<int, kPositions> out;
    out.fill(kBitmapBlank);
    if (valueText.empty())
        return out;
    std::string s = valueText;
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.back() == 'H') {
        const int k = static_cast<int>(s.size());
        out.fill(kKeep);
        for (int i = 0; i + 1 < k && k - 2 - i < kPositions; ++i)
            out[k - 2 - i] = DigitBitmap(s[i]);
        if (k - 1 < kPositions)
            out[k - 1] = kBitmapHex;
        return out;
    }
    out.fill(kKeep);
    const std::string digits = std::to_string(std::llabs(value));
    const int k = static_cast<int>(digits.size());
    // A value wider than its range (read from a drive outside it) pushes the sign left rather than losing it.
    const int sign = std::min(std::max(signPosition, k), kPositions - 1);
    for (int pos = 0; pos < sign; ++pos)
        out[pos] = pos < k ? DigitBitmap(digits[k - 1 - pos]) : kBitmapBlank;
    out[sign] = value < 0 ? kBitmapMinus : kBitmapBlank;
    return out;
}

int FirstTrailingEmptyPanel(const std::array<std::string, kPanels>& ids) {
    int found = -1;
    for (int p = kPanels - 1; p >= 0; --p) {
        if (!ids[p].empty())
            break;
        found = p;
    }
    return found;
}

} // namespace OnlinePanel
