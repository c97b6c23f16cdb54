#pragma once

#include <QByteArray>

// Case-insensitive matching of bytes as the program compares its markers: ASCII letters only, the needle
// already in lower case.

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Whether `text` is `lower` in any case.
inline bool EqualsCaseless(const QByteArray &text, const char *lower)
{
    const QByteArrayView wanted(lower);
    if (text.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (LowerAscii(text[i]) != wanted[i])
            return false;
    }
    return true;
}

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
