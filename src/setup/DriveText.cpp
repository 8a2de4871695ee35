#include "setup/DriveText.h"

#include "textconv/textconv.h"

std::string DriveTextBytes(const std::string& utf8, size_t maxBytes) {
    std::string gbk;
    std::string err;
    if (!api_utf8_to_gbk(utf8, gbk, err)) {
        // A character GBK has no code for becomes '?', so the rest of the text is kept.
        gbk.clear();
        for (unsigned char c : utf8)
            if (c < 0x80)
                gbk.push_back(static_cast<char>(c));
            else if ((c & 0xC0) != 0x80)
                gbk.push_back('?');
    }
    size_t end = 0;
    while (end < gbk.size()) {
        const size_t width = static_cast<unsigned char>(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return gbk.substr(0, end);
}

size_t DriveTextLength(const std::string& utf8) {
    return DriveTextBytes(utf8, std::string::npos).size();
}

std::string DriveTextFromBytes(const std::string& bytes) {
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::string utf8;
    std::string err;
    if (api_gbk_to_utf8(text, utf8, err))
        return utf8;
    std::string plain;
    for (unsigned char c : text)
        plain.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return plain;
}

namespace {
std::vector<uint16_t> Words(const std::string& bytes, int regs, bool highFirst) {
    std::vector<uint16_t> words(regs, 0);
    for (size_t i = 0; i < bytes.size() && i < 2 * static_cast<size_t>(regs); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        const bool first = i % 2 == 0;
        words[i / 2] |= first == highFirst ? static_cast<uint16_t>(byte << 8) : byte;
    }
    return words;
}

std::string Bytes(const uint16_t* words, int regs, bool highFirst) {
    std::string bytes;
    for (int i = 0; i < regs; ++i) {
        const char high = static_cast<char>(words[i] >> 8);
        const char low = static_cast<char>(words[i] & 0xFF);
        bytes.push_back(highFirst ? high : low);
        bytes.push_back(highFirst ? low : high);
    }
    return bytes;
}
} // namespace

std::vector<uint16_t> HighFirstWords(const std::string& bytes, int regs) {
    return Words(bytes, regs, true);
}

std::string HighFirstBytes(const uint16_t* words, int regs) {
    return Bytes(words, regs, true);
}

std::vector<uint16_t> LowFirstWords(const std::string& bytes, int regs) {
    return Words(bytes, regs, false);
}

std::string LowFirstBytes(const uint16_t* words, int regs) {
    return Bytes(words, regs, false);
}
