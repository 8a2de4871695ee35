#include "app/LanguageFile.h"

#include <QLocale>
#include <QSaveFile>
#include <cstdio>

int SystemLanguageId() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China ? 0x0804 : 0x0409;
}

std::string DefaultLanguage(int systemLanguageId) {
    return systemLanguageId == 0x0804 ? "Chinese" : "English";
}

namespace {
// Through a temporary file renamed over the old one, so a failed write never leaves a cut file behind; in
// place where the folder takes no new file but the file may be written.
bool WriteWhole(const std::string& path, const std::string& text) {
    QSaveFile file(QString::fromStdString(path));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        return false;
    return file.commit();
}
} // namespace

std::string ReadLanguageFile(const std::string& path, const std::string& defaultLanguage, bool* valid) {
    if (valid)
        *valid = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return defaultLanguage;
    // One line of at most 99 characters; its line end, if any, is part of what is compared.
    char line[100] = {};
    const bool got = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const std::string text = got ? std::string(line) : std::string();
    if (text != "English" && text != "Chinese")
        return defaultLanguage;
    if (valid)
        *valid = true;
    return text;
}

std::string SettleLanguageFile(const std::string& path, const std::string& defaultLanguage) {
    bool valid = false;
    const std::string language = ReadLanguageFile(path, defaultLanguage, &valid);
    if (!valid)
        WriteWhole(path, defaultLanguage);
    return language;
}
