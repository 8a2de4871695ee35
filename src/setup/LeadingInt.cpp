#include "setup/LeadingInt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int LeadingInt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    const long long value = std::strtoll(bytes.constData(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
