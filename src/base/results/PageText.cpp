#include "base/results/PageText.h"

#include "base/platform/Platform.h"

#include <cstring>

namespace {
constexpr qsizetype kGroup = 8;
// Groups of an address looked at when picking the rarest one: the last one always (where addresses of one
// site differ), the others spread over the address.
constexpr qsizetype kGroupsTried = 16;
constexpr qint64 kBytesPerUnit = 32;
// Each call costs a flush of every core's address cache, so only large blocks go in pieces.
constexpr size_t kReleasePiece = 4 * 1024 * 1024;

// Gives the pages of a large block back to the system a piece at a time, pacing between, so that freeing it
// afterwards is quick: returning a hundred megabytes in one call stalls. The block stays allocated and reads as
// zeros.
void ReleasePages(const void *block, size_t bytes, const std::function<void()> &pace)
{
    if (bytes < 2 * kReleasePiece)
        return; // freed quickly as it is
    // Whole pages only: offsets into the block from its first page boundary to its last.
    char *const start = static_cast<char *>(const_cast<void *>(block));
    const size_t pageSize = platform::PageSize();
    const auto address = reinterpret_cast<uintptr_t>(start);
    size_t from = (address + pageSize - 1) / pageSize * pageSize - address;
    const size_t end = (address + bytes) / pageSize * pageSize - address;
    for (; from + kReleasePiece <= end; from += kReleasePiece) {
        platform::DiscardPages(start + from, kReleasePiece);
        if (pace)
            pace();
    }
    if (from < end)
        platform::DiscardPages(start + from, end - from);
}
} // namespace

PageText::PageText(qsizetype maxBytes)
{
    // Both grow in place, never copied.
    m_next.reserve(size_t(qMax<qsizetype>(maxBytes, 0)));
    m_text.reserve(qMax<qsizetype>(maxBytes, 0));
}

void PageText::Append(const QByteArray &written, const std::function<void()> &pace)
{
    const char *const bytes = written.constData();
    const qsizetype size = written.size();
    for (qsizetype at = 0; at < size;) {
        if (m_pendingCr && bytes[at] == '\n') { // the LF of a CR LF line end
            m_pendingCr = false;
            ++at;
            continue;
        }
        // Everything up to the next CR, that CR included, goes in as it is.
        const auto *cr = static_cast<const char *>(std::memchr(bytes + at, '\r', size_t(size - at)));
        const qsizetype stop = cr ? cr - bytes + 1 : size;
        m_hasNonEmptyLine = m_hasNonEmptyLine || stop - at > (cr ? 1 : 0);
        m_text.append(bytes + at, stop - at);
        m_pendingCr = cr != nullptr;
        at = stop;
    }
    IndexUpTo(m_text.size(), pace);
}

void PageText::Release(const std::function<void()> &pace)
{
    ReleaseTables(pace);
    ReleasePages(m_next.data(), m_next.size() * sizeof(quint32), pace); // the room beyond was never touched
    std::vector<quint32>().swap(m_next);
    if (pace)
        pace();
    ReleasePages(m_text.constData(), size_t(m_text.size()), pace);
    m_text = QByteArray();
    m_bits = 0;
}

void PageText::ReleaseTables(const std::function<void()> &pace)
{
    m_headsBlock.Release(pace);
    m_countsBlock.Release(pace);
    m_heads = nullptr;
    m_counts = nullptr;
}

PageText::ZeroedBlock::~ZeroedBlock()
{
    if (m_data)
        platform::FreeZeroed(m_data, m_bytes);
}

void *PageText::ZeroedBlock::Allocate(size_t bytes, const std::function<void()> &pace)
{
    Release(pace);
    void *data = platform::AllocateZeroed(bytes);
    if (!data)
        qFatal("out of memory for the results page's index");
    m_data = data;
    m_bytes = bytes;
    return data;
}

void PageText::ZeroedBlock::Release(const std::function<void()> &pace)
{
    if (!m_data)
        return;
    ReleasePages(m_data, m_bytes, pace);
    platform::FreeZeroed(m_data, m_bytes);
    m_data = nullptr;
    m_bytes = 0;
}

quint64 PageText::GroupAt(const char *at) const
{
    quint64 group;
    std::memcpy(&group, at, sizeof group);
    return group;
}

quint32 PageText::Bucket(quint64 group) const
{
    return quint32((group * 0x9E3779B97F4A7C15ULL) >> (64 - m_bits));
}

void PageText::Rehash(int bits, const std::function<void()> &pace)
{
    ReleaseTables(pace); // the old tables go in steps before the new ones fill
    m_bits = bits;
    m_heads = static_cast<quint32 *>(m_headsBlock.Allocate((size_t(1) << bits) * sizeof(quint32), pace));
    m_counts = static_cast<quint16 *>(m_countsBlock.Allocate((size_t(1) << bits) * sizeof(quint16), pace));
    for (size_t g = 0; g < m_next.size(); ++g) {
        const quint32 b = Bucket(GroupAt(m_text.constData() + qsizetype(g)));
        m_next[g] = m_heads[b];
        m_heads[b] = quint32(g + 1);
        m_counts[b] += m_counts[b] < 0xffff;
        if (g % 1024 == 1023 && pace)
            pace(); // a table of millions of groups takes a while to rebuild
    }
}

void PageText::IndexUpTo(qsizetype end, const std::function<void()> &pace)
{
    if (end < kGroup)
        return;
    const size_t groups = size_t(end - kGroup + 1);
    if (groups <= m_next.size())
        return;
    const size_t first = m_next.size();
    m_next.resize(groups);
    // About two groups per bucket.
    if (m_bits == 0 || groups > (size_t(2) << m_bits)) {
        int bits = qMax(m_bits, 12);
        while ((size_t(2) << bits) < groups)
            ++bits;
        Rehash(bits, pace);
        return;
    }
    for (size_t g = first; g < groups; ++g) {
        const quint32 b = Bucket(GroupAt(m_text.constData() + qsizetype(g)));
        m_next[g] = m_heads[b];
        m_heads[b] = quint32(g + 1);
        m_counts[b] += m_counts[b] < 0xffff;
    }
}

std::optional<bool> PageText::ContainsByScan(const QByteArray &address, qint64 &work) const
{
    work -= m_text.size() / kBytesPerUnit + 1;
    if (work < 0)
        return std::nullopt;
    return m_text.contains(address);
}

std::optional<bool> PageText::Contains(const QByteArray &address, qint64 &work,
                                       const std::function<void()> &pace) const
{
    if (address.isEmpty())
        return m_hasNonEmptyLine; // an empty address occurs in every line that is not empty
    if (address.contains('\r'))
        return false; // a line never holds a CR
    const qsizetype m = address.size();
    if (m < kGroup || m_next.empty())
        return ContainsByScan(address, work);

    // Every occurrence of the address holds each of its groups at the same distance from its start: walk the
    // chain of the rarest one and compare there.
    const char *wanted = address.constData();
    const qsizetype last = m - kGroup;
    qsizetype offset = last;
    quint32 bucket = Bucket(GroupAt(wanted + last));
    for (qsizetype i = 0; i + 1 < kGroupsTried && i * last / (kGroupsTried - 1) < last; ++i) {
        const qsizetype o = i * last / (kGroupsTried - 1);
        const quint32 b = Bucket(GroupAt(wanted + o));
        work -= 1;
        if (m_counts[b] < m_counts[bucket]) {
            bucket = b;
            offset = o;
        }
    }
    if (work < 0)
        return std::nullopt;
    const char *text = m_text.constData();
    const quint64 group = GroupAt(wanted + offset);
    for (quint32 g = m_heads[bucket]; g != 0; g = m_next[g - 1]) {
        if (--work < 0)
            return std::nullopt;
        if (work % 65536 == 0 && pace)
            pace(); // a long chain is walked with the window live
        const qsizetype start = qsizetype(g - 1) - offset;
        if (start < 0 || start + m > m_text.size() || GroupAt(text + g - 1) != group)
            continue;
        work -= m / kBytesPerUnit;
        if (std::memcmp(text + start, wanted, size_t(m)) == 0)
            return true;
    }
    return false;
}
