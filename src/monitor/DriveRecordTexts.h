#pragma once
// How the drive's records read as text in the alarm display and the product information: drive text fields,
// alarm time stamps, the alarm code inside an alarm line, and the formats of the product fields.

#include <cstdint>
#include <optional>
#include <string>

// A drive text field (two characters a register, high byte first, ending at the first zero byte) as UTF-8;
// bytes that are not GBK text are kept as they are.
std::string DriveTextFromRegisters(const uint16_t* regs, int count);

// Two registers holding a 32-bit value, low word first.
int32_t Registers32(uint16_t low, uint16_t high);

// A time stamp in 0.1 s as "h:mm:ss.t" (hours, minutes, seconds, tenths; signed division and remainder).
std::string FormatAlarmTimeStamp(int tenths);

// The alarm code of an alarm line "A.<hex>:<description>": the leading "A." removed, the hexadecimal text
// up to the first ":" converted. 1 with the code, or 0 with the conversion's message.
int ParseAlarmLineCode(const std::string& line, int& code, std::string& errText);

// Product information fields.
std::string FormatHex4(uint16_t value); // "%04X"
std::string FormatDec4(uint16_t value); // "%04d"
// 0xC005 = 0 is the standard specification; any other value leaves the field as it is (nullopt).
std::optional<std::string> SpecialSpecificationText(uint16_t value, bool english);
// The encoder kind from the first word of 0xE705.
int EncoderKind(uint16_t word);
// The register of the resolution for an encoder kind: the linear scale pitch (kind 4) or pulses a turn.
int ResolutionRegister(int kind);
// The resolution "%d" with its unit: " nm" for kind 4, " pulse/rotate" otherwise.
std::string ResolutionText(int kind, uint16_t low, uint16_t high);
// Incremental when the high byte of 0xC00D is 0, absolute otherwise.
std::string EncoderTypeText(uint16_t value, bool english);
