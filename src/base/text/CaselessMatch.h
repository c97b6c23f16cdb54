#pragma once

#include <QByteArray>

// Case-insensitive matching of bytes as the program compares its markers: ASCII letters only, the needle
// already in lower case.

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Whether `lowerNeedle` occurs at position `i` of the `length` bytes at `hay`.
inline bool MatchesCaselessAt(const char *hay, qsizetype length, qsizetype i, const QByteArray &lowerNeedle)
{
    const qsizetype k = lowerNeedle.size();
    if (i < 0 || i + k > length)
        return false;
    const char *needle = lowerNeedle.constData();
    for (qsizetype t = 0; t < k; ++t) {
        if (LowerAscii(hay[i + t]) != needle[t])
            return false;
    }
    return true;
}

// The 0-based index of the first occurrence of `lowerNeedle` in `hay` at or after `from`; -1 when none.
qsizetype IndexOfCaseless(const QByteArray &hay, const QByteArray &lowerNeedle, qsizetype from);
