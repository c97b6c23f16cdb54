#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

// The results page as the duplicate test reads it: its lines in order, each ended by one CR (the line end on
// disk is CR LF or a lone CR; a lone LF stays in its line), an unterminated last line joined with whatever
// comes next, as it is on disk. An address occurs in a line exactly when it occurs in this text and holds no
// CR.
//
// The text keeps an index of the eight-byte group that begins at each of its positions, so finding an address
// costs about the number of places where its rarest group occurs, not the page's length. The index takes
// about seven bytes per byte of text.
//
// The long steps (rebuilding the index, walking a long chain, giving memory back) call the caller's `pace` (when
// given) now and then, so that the caller can keep its window live; the text never runs the event loop itself.
class PageText {
public:
    // `maxBytes`: the most text the page will hold; room for it and its index is set aside (not yet used).
    explicit PageText(qsizetype maxBytes);

    // Adds bytes as they were written to the page file.
    void Append(const QByteArray &written, const std::function<void()> &pace);

    // Whether `address` occurs in a line. `work` is charged for the effort (about one unit per position looked
    // at, one per 32 bytes compared); nothing is known (nullopt) when it runs out.
    std::optional<bool> Contains(const QByteArray &address, qint64 &work, const std::function<void()> &pace) const;

    // Gives the memory back piece by piece, pacing between: freeing a hundred megabytes at once stalls.
    void Release(const std::function<void()> &pace);

private:
    void IndexUpTo(qsizetype end, const std::function<void()> &pace);
    void Rehash(int bits, const std::function<void()> &pace);
    void ReleaseTables(const std::function<void()> &pace);
    quint32 Bucket(quint64 group) const;
    quint64 GroupAt(const char *at) const;
    std::optional<bool> ContainsByScan(const QByteArray &address, qint64 &work) const;

    QByteArray m_text;
    bool m_pendingCr = false; // the text ends with a CR that a following LF belongs to
    bool m_hasNonEmptyLine = false;

    // Memory of zeros straight from the system: a page is zeroed when first touched, so a new table costs
    // nothing until the groups go in (paced), and is handed back a piece at a time.
    class ZeroedBlock {
    public:
        ZeroedBlock() = default;
        ~ZeroedBlock();
        ZeroedBlock(const ZeroedBlock &) = delete;
        ZeroedBlock &operator=(const ZeroedBlock &) = delete;
        void *Allocate(size_t bytes, const std::function<void()> &pace);
        void Release(const std::function<void()> &pace);

    private:
        void *m_data = nullptr;
        size_t m_bytes = 0;
    };

    // Group g stands for the eight bytes at position g. Chains are newest first; 0 ends a chain.
    int m_bits = 0;
    ZeroedBlock m_headsBlock;
    ZeroedBlock m_countsBlock;
    quint32 *m_heads = nullptr; // bucket -> 1 + newest group
    quint16 *m_counts = nullptr; // bucket -> groups in it, up to 65,535
    std::vector<quint32> m_next;   // group -> 1 + the previous group in its bucket
};
