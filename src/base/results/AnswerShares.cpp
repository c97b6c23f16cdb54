/*
 * Divides the limits of a results build among its answers, either handing leftovers on or fixing
 * equal parts at the start.
 */
#include "base/results/AnswerShares.h"

void AnswerShares::BeginAnswer(int answersLeft)
{
    m_answersLeft = qMax(1, answersLeft);
    // What the answer before left over goes back, then this answer takes its part.
    for (auto field : {&Bounds::pageBytes, &Bounds::duplicateWork, &Bounds::sanitizeWork, &Bounds::results}) {
        m_left.*field += qMax<qint64>(0, m_share.*field);
        // Of 900 with three answers left, the first gets 300; if it spends 100, the second gets
        // (600 + 200) / 2 = 400.
        m_share.*field = m_left.*field / m_answersLeft;
        m_left.*field -= m_share.*field;
    }
}

void AnswerShares::SplitEvenly(int answers)
{
    const int parts = qMax(1, answers);
    // Divides m_share, so this has to run before BeginAnswer cuts it down to one answer's part.
    Bounds part = m_share;
    for (auto field : {&Bounds::pageBytes, &Bounds::duplicateWork, &Bounds::sanitizeWork, &Bounds::results})
        part.*field = qMax<qint64>(0, m_share.*field) / parts;
    m_split.assign(size_t(parts), part);
    m_current = 0;
}
