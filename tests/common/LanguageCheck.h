#pragma once
// Whether a message is all in one interface language. A Chinese text may carry Latin letters only where
// they are not words: parameter numbers (Pn and three hexadecimal digits), hexadecimal values (digits and
// H) and exchange tags (0x and digits); an English text carries no Chinese (the full-width tilde of range
// texts aside). What a text quotes from a file, and the file's path, are the file's own: pass them as
// `quoted` and they are left out of the check.

#include <regex>
#include <string>
#include <vector>

// The first part of `text` that is not in the language, or an empty string.
inline std::string ForeignPart(std::string text, bool chinese, const std::vector<std::string>& quoted = {}) {
    for (const std::string& q : quoted)
        for (size_t at; !q.empty() && (at = text.find(q)) != std::string::npos;)
            text.erase(at, q.size());
    std::smatch m;
    if (chinese) {
        static const std::regex notWords(R"(Pn[0-9A-F]{3}|\b[0-9A-F]+H\b|0x[0-9A-Fa-f]+)");
        const std::string rest = std::regex_replace(text, notWords, "");
        static const std::regex letters("[A-Za-z]+");
        return std::regex_search(rest, m, letters) ? m.str() : std::string();
    }
    const std::string tilde = "\xEF\xBD\x9E";
    for (size_t at; (at = text.find(tilde)) != std::string::npos;)
        text.erase(at, tilde.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return text.substr(i, 12);
    return {};
}
