#include "monitor/DriveRecordTexts.h"

#include "link/ModbusLink.h"
#include "textconv/textconv.h"

#include <cstdio>
#include <vector>

std::string DriveTextFromRegisters(const uint16_t* regs, int count) {
    std::vector<char> buffer(2 * static_cast<size_t>(count) + 1);
    RegistersToText(regs, count, buffer.data());
    const std::string raw(buffer.data());
    std::string utf8, err;
    return api_gbk_to_utf8(raw, utf8, err) ? utf8 : raw;
}

int32_t Registers32(uint16_t low, uint16_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

std::string FormatAlarmTimeStamp(int tenths) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d.%d", tenths / 36000, (tenths % 36000) / 600,
                  (tenths % 600) / 10, tenths % 10);
    return text;
}

int ParseAlarmLineCode(const std::string& line, int& code, std::string& errText) {
    // Exactly one "A." goes: the hexadecimal digits themselves may begin with A (alarms 0xA00..0xAFF).
    std::string hex = line.rfind("A.", 0) == 0 ? line.substr(2) : line;
    hex = hex.substr(0, hex.find(':'));
    return api_hexchar_to_int(hex, code, errText);
}

std::string FormatHex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string FormatDec4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

std::optional<std::string> SpecialSpecificationText(uint16_t value, bool english) {
    if (value != 0)
        return std::nullopt;
    return english ? "Standard" : "标准规格";
}

int EncoderKind(uint16_t word) {
    return (word >> 8) & 0x0E;
}

int ResolutionRegister(int kind) {
    return kind == 4 ? 0xC02A : 0xC022;
}

std::string ResolutionText(int kind, uint16_t low, uint16_t high) {
    return std::to_string(Registers32(low, high)) + (kind == 4 ? " nm" : " pulse/rotate");
}

std::string EncoderTypeText(uint16_t value, bool english) {
    if ((value >> 8) == 0)
        return english ? "Inc" : "相对";
    return english ? "Abs" : "绝对";
}
