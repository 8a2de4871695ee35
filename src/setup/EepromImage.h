#pragma once
// The motor data area of the encoder EEPROM as the drive shows it in 64 words (register 0x2C00 + i holds
// word i): words 0..39 the motor data with its marker and check word, 40..47 the serial number (16 bytes),
// 48..58 the motor model (22 bytes), 59..63 not used here. The two texts are stored with their first
// character in the low byte of their first word, zero padded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace EepromImage {

constexpr int kWords = 64;
constexpr int kSetWords = 40; // the motor data words an installation writes
constexpr int kSerialWord = 40;
constexpr int kSerialWords = 8;
constexpr int kModelWord = 48;
constexpr int kModelWords = 11;
constexpr uint16_t kMarker = 0x5100;
constexpr uint16_t kMarker400V = 0x5200;

// The texts are only there when word 0 is one of the two markers.
bool HasTexts(const uint16_t* image);
std::string SerialOf(const uint16_t* image);
std::string ModelOf(const uint16_t* image);
// The words of a text, cut to the field's bytes (whole characters) and zero padded.
std::vector<uint16_t> SerialWords(const std::string& serial);
std::vector<uint16_t> ModelWords(const std::string& model);
// A word as the list shows it: four upper-case hexadecimal digits.
std::string WordText(uint16_t word);

} // namespace EepromImage
