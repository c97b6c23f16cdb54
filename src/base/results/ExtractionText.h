#pragma once

#include <QByteArray>

#include <map>
#include <utility>

enum class CaseRule { Exact, Any };

struct Cut {
    QByteArray field; // a view into the answer text: valid while the ExtractionText lives
    qsizetype stop;   // position of the terminator's last character; N + 1 when it never came
};

// An answer text with the two reading operations of the results build. Positions are 1-based.
//
// An answer is hostile: it may hold a million markers and no terminator at all. So a field is a view into the
// text, never a copy, and at most kMaxFieldBytes long (the stop position is not affected); and every search
// for a terminator or an anchor resumes from the answer to the last search for the same text. The cuts of a
// rule ask for each of their terminators at starts that only grow (or fall back once to the text's beginning and
// stay there), so one engine costs about one pass over its text per terminator, not one per result.
class ExtractionText {
public:
    // Far longer than any address, title or description an engine writes; short enough that a million
    // results cannot make the page or the memory grow with the answer's size.
    static constexpr qsizetype kMaxFieldBytes = 4096;

    explicit ExtractionText(QByteArray text) : m_text(std::move(text)) {}

    qsizetype size() const { return m_text.size(); }
    const QByteArray &bytes() const { return m_text; }

    // Takes from `start` up to and including the first terminator, then removes the last `drop` characters.
    // Without a terminator the field is the rest of the text (stop N + 1); a start beyond the end gives an
    // empty field with stop = start.
    Cut CutField(qsizetype start, const QByteArray &terminator, qsizetype drop, CaseRule caseRule) const;

    // The position of the first exact occurrence of `pattern` that begins at or after `from`; 0 when none,
    // and always 0 when `from` lies beyond the end.
    qsizetype FindFrom(qsizetype from, const QByteArray &pattern) const;

private:
    // The 0-based index of the first occurrence at or after the 0-based `from`, or -1.
    qsizetype Next(qsizetype from, const QByteArray &pattern, CaseRule caseRule) const;
    QByteArray View(qsizetype from, qsizetype length) const;

    QByteArray m_text;
    // Per searched text: the last search's start and its answer (-1: none at or after the start). Every start
    // between the two has the same answer.
    struct LastSearch {
        qsizetype from;
        qsizetype at;
    };
    mutable std::map<std::pair<QByteArray, CaseRule>, LastSearch> m_last;
};
