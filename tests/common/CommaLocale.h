#pragma once
// A comma-decimal locale for a test's scope: the C library's numbers (setlocale) and Qt's default QLocale
// become German, so a number written or read through either would show a comma. A machine without the
// German locale gets one generated with localedef into a folder of the test's own (LOCPATH). ok() says
// whether the comma is really in force; a test asserts it, so it never passes without the locale.

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class ScopedCommaLocale {
public:
    ScopedCommaLocale() : m_before(std::setlocale(LC_ALL, nullptr)), m_qtBefore(QLocale()) {
        if (!std::setlocale(LC_ALL, kName)) {
            namespace fs = std::filesystem;
            const fs::path dir = fs::temp_directory_path() / "lumeto-test-locales";
            if (!fs::exists(dir / kName)) {
                fs::create_directories(dir);
                const std::string command =
                    "localedef -i de_DE -f UTF-8 '" + (dir / kName).string() + "' >/dev/null 2>&1";
                (void)std::system(command.c_str());
            }
            setenv("LOCPATH", dir.c_str(), 1);
            std::setlocale(LC_ALL, kName);
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ScopedCommaLocale() {
        std::setlocale(LC_ALL, m_before.c_str());
        QLocale::setDefault(m_qtBefore);
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool ok() const {
        const std::lconv* c = std::localeconv();
        return c && std::string(c->decimal_point) == "," && QLocale().decimalPoint() == QLatin1Char(',');
    }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    std::string m_before;
    QLocale m_qtBefore;
};
