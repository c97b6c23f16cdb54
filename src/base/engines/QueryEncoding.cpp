#include "base/engines/QueryEncoding.h"

#include <string>

namespace {
// A "+" stands for a space, "%" starts an escape, "&" and ";" separate parameters, "=" ends a name, "#" the URL.
constexpr char kMeaningful[] = "&+=%#;";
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
        else if (c.unicode() < 0x80 && std::char_traits<char>::find(kMeaningful, sizeof kMeaningful - 1, char(c.unicode())))
            encoded += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return encoded;
}
