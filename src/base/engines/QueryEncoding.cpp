#include "base/engines/QueryEncoding.h"

QString EncodeQuery(const QString &typed)
{
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && typed[first] == QLatin1Char(' '))
        ++first;
    while (last > first && typed[last - 1] == QLatin1Char(' '))
        --last;
    QString encoded = typed.mid(first, last - first);
    encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
    return encoded;
}
