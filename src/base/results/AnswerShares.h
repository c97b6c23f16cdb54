#pragma once

#include <QtGlobal>

#include <vector>

// The bounds of one results build that grow with what an answer holds, shared among the answers so that one
// answer can spend only its own share: whatever it holds cuts only its own results.
//
// As the engines answered, the answers are read one after another. Each one, when its turn comes, gets an even
// part of what the answers before it left over, among itself and the answers still to come; what it does not
// spend goes on to them. So every answer may spend at least an even part of the whole, and the whole is never
// exceeded.
//
// Best first, the answers' results come mixed, so nothing can be passed on: the whole is split once into even
// parts, one per answer, and each result spends its own answer's part.
class AnswerShares {
public:
    struct Bounds {
        qint64 pageBytes;     // bytes written to the results page
        qint64 duplicateWork; // the duplicate test's work (PageText::Contains)
        qint64 sanitizeWork;  // parsing fields (MarkupCost)
        qint64 results;       // results taken: each brings its cuts, its checks and its yields
    };

    // Until the first answer begins, all of `whole` is one share.
    explicit AnswerShares(const Bounds &whole) : m_share(whole) {}

    // The next answer begins: `answersLeft` counts it and every answer still to come.
    void BeginAnswer(int answersLeft);

    // Best first: the whole in `answers` fixed even parts; UseShare picks the one the next result spends.
    void SplitEvenly(int answers);
    void UseShare(int answer) { m_current = qBound(0, answer, int(m_split.size()) - 1); }

    // What the current answer may still spend; spending is subtracting from it.
    Bounds &Share() { return m_split.empty() ? m_share : m_split[size_t(m_current)]; }

    // Whether an answer is still to come after the current one (as the engines answered).
    bool MoreToCome() const { return m_answersLeft > 1; }

private:
    Bounds m_left{0, 0, 0, 0}; // not yet given to an answer
    Bounds m_share;
    int m_answersLeft = 1;
    std::vector<Bounds> m_split; // best first: every answer's own part
    int m_current = 0;
};
