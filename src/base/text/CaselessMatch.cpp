/*
 * Finds a lower-case needle in bytes of either case, leaving full comparisons to
 * MatchesCaselessAt.
 */
#include "base/text/CaselessMatch.h"

qsizetype IndexOfCaseless(const QByteArray &hay, const QByteArray &lowerNeedle, qsizetype from)
{
    const qsizetype n = hay.size();
    const qsizetype k = lowerNeedle.size();
    if (from < 0)
        from = 0;
    if (k == 0)
        return from <= n ? from : -1;
    const char *h = hay.constData();
    const char first = lowerNeedle[0];
    // A needle starting with 'd' also stops at 'D'; one starting with '<' has no second form.
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - ('a' - 'A')) : first;
    // Only positions that begin with the needle's first letter are compared in full.
    for (qsizetype i = from; i + k <= n; ++i) {
        if ((h[i] == first || h[i] == firstUpper) && MatchesCaselessAt(h, n, i, lowerNeedle))
            return i;
    }
    return -1;
}
