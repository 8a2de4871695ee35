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

bool ParseWholeNumber(const QString& text, long long* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size())
        return false;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return false;
    bool ok = false;
    const long long v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    *value = v;
    return true;
}
