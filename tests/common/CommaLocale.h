#pragma once
// A comma-decimal locale for a test's scope: the C library's numbers (setlocale) and Qt's default QLocale
// become German, so a number written or read through either would show a comma. A machine without the
// German locale gets one generated with localedef into a folder of the test's own (LOCPATH). ok() says
// whether the comma is really in force; a test asserts it, so it never passes without the locale.

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

class ScopedCommaLocale {
public:
    ScopedCommaLocale() : m_before(std::setlocale(LC_ALL, nullptr)), m_qtBefore(QLocale()) {
        if (const char* path = std::getenv("LOCPATH"))
            m_locPath = path;
        if (!std::setlocale(LC_ALL, kName)) {
            namespace fs = std::filesystem;
            const fs::path dir = fs::temp_directory_path() / "lumeto-test-locales";
            if (!fs::exists(dir / kName)) {
                // Generated beside and renamed into place, so that test processes running at once never
                // see a half-written locale.
                fs::create_directories(dir);
                const fs::path temp = dir / (std::string(kName) + ".part" + std::to_string(getpid()));
                const std::string command =
                    "localedef -i de_DE -f UTF-8 '" + temp.string() + "' >/dev/null 2>&1";
                (void)std::system(command.c_str());
                std::error_code ec;
                fs::rename(temp, dir / kName, ec);
                fs::remove_all(temp, ec);
            }
            setenv("LOCPATH", dir.c_str(), 1);
            std::setlocale(LC_ALL, kName);
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ScopedCommaLocale() {
        std::setlocale(LC_ALL, m_before.c_str());
        QLocale::setDefault(m_qtBefore);
        if (m_locPath)
            setenv("LOCPATH", m_locPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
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
    std::optional<std::string> m_locPath;
};
