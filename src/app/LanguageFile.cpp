#include "app/LanguageFile.h"

#include <QLocale>
#include <cstdio>

int SystemLanguageId() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China ? 0x0804 : 0x0409;
}

std::string DefaultLanguage(int systemLanguageId) {
    return systemLanguageId == 0x0804 ? "Chinese" : "English";
}

namespace {
bool WriteWhole(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace

std::string SettleLanguageFile(const std::string& path, const std::string& defaultLanguage) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) {
        WriteWhole(path, defaultLanguage);
        return defaultLanguage;
    }
    // One line of at most 99 characters; its line end, if any, is part of what is compared.
    char line[100] = {};
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const std::string text = got ? std::string(line) : std::string();
    if (text == "English" || text == "Chinese")
        return text;
    WriteWhole(path, defaultLanguage);
    return defaultLanguage;
}
