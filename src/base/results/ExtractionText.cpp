/*
 * Finds terminators and anchors in an answer and cuts the fields between them, with every search
 * going through Next and its memory of earlier ones. Callers count positions from 1, while Next
 * and View count from 0.
 */
#include "base/results/ExtractionText.h"

#include "base/text/CaselessMatch.h"

qsizetype ExtractionText::Next(qsizetype from, const QByteArray &pattern, CaseRule caseRule) const
{
    const auto key = std::make_pair(pattern, caseRule);
    const auto known = m_last.find(key);
    if (known != m_last.end()) {
        const LastSearch &last = known->second;
        // After a search from 10 that found 50, a start of 30 is answered with 50 at once, while 5
        // or 60 searches again.
        if (from >= last.from && (last.at < 0 || from <= last.at))
            return last.at;
    }
    const qsizetype at = caseRule == CaseRule::Exact ? m_text.indexOf(pattern, from)
                                                     : IndexOfCaseless(m_text, pattern, from);
    m_last[key] = {from, at};
    return at;
}

QByteArray ExtractionText::View(qsizetype from, qsizetype length) const
{
    return QByteArray::fromRawData(m_text.constData() + from, qMin(length, kMaxFieldBytes));
}

Cut ExtractionText::CutField(qsizetype start, const QByteArray &terminator, qsizetype drop, CaseRule caseRule) const
{
    const qsizetype n = m_text.size();
    if (start < 1)
        start = 1;
    if (start > n)
        return {QByteArray(), start};
    const qsizetype from = start - 1;
    const qsizetype at = Next(from, terminator, caseRule);
    if (at < 0)
        return {View(from, n - from), n + 1};
    const qsizetype stop = at + terminator.size(); // 1-based position of the terminator's last character
    // In the text ab">cd a cut from 1 up to "> with drop 2 has at = 2 and stop = 4, so the 2
    // characters ab are kept.
    const qsizetype kept = stop - from - drop;
    return {kept > 0 ? View(from, kept) : QByteArray(), stop};
}

qsizetype ExtractionText::FindFrom(qsizetype from, const QByteArray &pattern) const
{
    if (from > m_text.size())
        return 0;
    if (from < 1)
        from = 1;
    // Adding 1 turns index 0 into position 1 and the -1 of a failed search into 0.
    return Next(from - 1, pattern, CaseRule::Exact) + 1;
}
