#include "base/engines/QueryEncoding.h"

namespace {
// A "+" stands for a space, "%" starts an escape, "&" and ";" separate parameters, "=" ends a name, "#" the URL.
constexpr QLatin1StringView kMeaningful("&+=%#;");
} // namespace

QString EncodeQuery(const QString &typed)
{
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && typed[first] == QLatin1Char(' '))
        ++first;
    while (last > first && typed[last - 1] == QLatin1Char(' '))
        --last;
    QString encoded;
    encoded.reserve((last - first) * 3);
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = typed[i];
        if (c == QLatin1Char(' '))
            encoded += QLatin1Char('+');
        else if (kMeaningful.contains(c))
            encoded += QLatin1Char('%') + QString::number(c.unicode(), 16).toUpper();
        else
            encoded += c;
    }
    return encoded;
}
