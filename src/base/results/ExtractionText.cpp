#include "base/results/ExtractionText.h"

#include "base/text/CaselessMatch.h"

Cut ExtractionText::CutField(qsizetype start, const QByteArray &terminator, qsizetype drop, CaseRule caseRule) const
{
    const qsizetype n = m_text.size();
    if (start < 1)
        start = 1;
    if (start > n)
        return {QByteArray(), start};
    const qsizetype from = start - 1;
    const qsizetype at = caseRule == CaseRule::Exact ? m_text.indexOf(terminator, from)
                                                     : IndexOfCaseless(m_text, terminator, from);
    if (at < 0)
        return {m_text.mid(from), n + 1};
    const qsizetype stop = at + terminator.size(); // 1-based position of the terminator's last character
    const qsizetype kept = stop - from - drop;
    return {kept > 0 ? m_text.mid(from, kept) : QByteArray(), stop};
}

qsizetype ExtractionText::FindFrom(qsizetype from, const QByteArray &pattern) const
{
    if (from > m_text.size())
        return 0;
    if (from < 1)
        from = 1;
    return m_text.indexOf(pattern, from - 1) + 1;
}
