/*
 * Prepares typed text for a search: one function forms the query part of an address, the other
 * reads a number and leaves the caller's value untouched when it fails.
 */
#include "app/QueryEncoding.h"

#include <cmath>

QString EncodeQuery(const QString &typed)
{
    qsizetype first = 0;
    qsizetype last = typed.size();
    while (first < last && typed[first] == QLatin1Char(' '))
        ++first;
    while (last > first && typed[last - 1] == QLatin1Char(' '))
        --last;
    QString encoded = typed.mid(first, last - first);
    // Spaces are not merged: two between words give two pluses.
    encoded.replace(QLatin1Char(' '), QLatin1Char('+'));
    return encoded;
}

bool ConvertToInt16(const QString &text, int *seconds)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // Rounding comes before the range test, so 32767.4 is accepted as 32767.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return false;
    *seconds = int(rounded);
    return true;
}
