#pragma once
// The value codes of the trace control block and the texts the trace shows for them. A trigger word is
// (channel code * 256) + edge code; the word 0 means the trigger is not used.

#include <string>

namespace TraceCode {

// Channel codes (high byte of a trigger word), in channel order Data1, Data2, Data3, IO1, IO2, IO3.
constexpr int kChannelCodes[6] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12};
// Edge codes (low byte) in the order of the edge lists.
constexpr int kEdgeCodes[5] = {0x1F, 0x2F, 0x3F, 0x4F, 0x5F};

constexpr int kConditionA = 0;
constexpr int kConditionAAndB = 1;
constexpr int kConditionAOrB = 2;

inline int ChannelOfWord(int word) {
    return (word >> 8) & 0xFF;
}
inline int EdgeOfWord(int word) {
    return word & 0xFF;
}
// The edge code of an edge list position (0..4); any other position gives the rising edge.
int EdgeCodeOfPosition(int position);
// The edge list position of an edge code; any other code gives 0.
int PositionOfEdgeCode(int code);
// Index 0..5 of a channel code in channel order, or -1.
int ChannelIndexOfCode(int code);

// Texts in the current language (g_strLanguage).
std::string ConditionText(int condition); // 0, 1, anything else as "A or B"
std::string EdgeText(int code);           // empty for a code outside the five
std::string NoTriggerText();

} // namespace TraceCode
