#pragma once

#include <QByteArray>

enum class CaseRule { Exact, Any };

struct Cut {
    QByteArray field;
    qsizetype stop; // position of the terminator's last character; N + 1 when it never came
};

// An answer text with the two reading operations of the results build. Positions are 1-based.
class ExtractionText {
public:
    explicit ExtractionText(QByteArray text) : m_text(std::move(text)) {}

    qsizetype size() const { return m_text.size(); }
    const QByteArray &bytes() const { return m_text; }

    // Copies from `start` up to and including the first terminator, then removes the last `drop` characters.
    // Without a terminator the field is the rest of the text (stop N + 1); a start beyond the end gives an
    // empty field with stop = start.
    Cut CutField(qsizetype start, const QByteArray &terminator, qsizetype drop, CaseRule caseRule) const;

    // The position of the first exact occurrence of `pattern` that begins at or after `from`; 0 when none,
    // and always 0 when `from` lies beyond the end.
    qsizetype FindFrom(qsizetype from, const QByteArray &pattern) const;

private:
    QByteArray m_text;
};
