#pragma once
// Text fields of the drive. The drive keeps bytes: the program's UTF-8 texts go out as GBK and come back
// from it. A field holds a fixed number of bytes; a text is cut to whole characters that fit, and a text read
// back ends at its first zero byte or at the end of the field.

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a text as the drive stores them (GBK), cut to at most maxBytes without splitting a character.
std::string DriveTextBytes(const std::string& utf8, size_t maxBytes);
// The bytes the whole text takes in a drive field. A typed text longer than its field is refused, not cut.
size_t DriveTextLength(const std::string& utf8);
// The text of the bytes read from the drive, up to the first zero byte; a byte that is not GBK shows as '?'.
std::string DriveTextFromBytes(const std::string& bytes);

// Axis name and identity fields: two bytes a register, the first in the high byte, zero padded.
std::vector<uint16_t> HighFirstWords(const std::string& bytes, int regs);
std::string HighFirstBytes(const uint16_t* words, int regs);
// Encoder EEPROM fields: two bytes a word, the first in the low byte, zero padded.
std::vector<uint16_t> LowFirstWords(const std::string& bytes, int regs);
std::string LowFirstBytes(const uint16_t* words, int regs);
