#include "setup/EepromImage.h"

#include "setup/DriveText.h"

#include <cstdio>

namespace EepromImage {

bool HasTexts(const uint16_t* image) {
    return image[0] == kMarker || image[0] == kMarker400V;
}

std::string SerialOf(const uint16_t* image) {
    return DriveTextFromBytes(LowFirstBytes(image + kSerialWord, kSerialWords));
}

std::string ModelOf(const uint16_t* image) {
    return DriveTextFromBytes(LowFirstBytes(image + kModelWord, kModelWords));
}

std::vector<uint16_t> SerialWords(const std::string& serial) {
    return LowFirstWords(DriveTextBytes(serial, 2 * kSerialWords), kSerialWords);
}

std::vector<uint16_t> ModelWords(const std::string& model) {
    return LowFirstWords(DriveTextBytes(model, 2 * kModelWords), kModelWords);
}

std::string WordText(uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", word);
    return text;
}

} // namespace EepromImage
