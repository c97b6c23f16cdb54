#include "base/persistence/SearchHistory.h"

#include "base/files/ProgramDir.h"
#include "base/files/RegularFile.h"
#include "base/files/TextFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace SearchHistory {

QString Path() { return ProgramPath(QStringLiteral("\\searches")); }

bool ReadLines(QList<QByteArray> *lines)
{
    lines->clear();
    if (!QFileInfo::exists(Path()) && !QFileInfo(Path()).isSymLink())
        return true;
    QFile file;
    if (!OpenRegularFile(file, Path(), QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const qint64 start = qMax(qint64(0), size - kListBytes);
    if (!file.seek(start))
        return false;
    QByteArray tail = file.read(size - start);
    if (file.error() != QFileDevice::NoError)
        return false;
    if (start > 0) {
        // The tail begins inside a line (or just after its CR): only whole lines after it are shown.
        const qsizetype cr = tail.indexOf('\r');
        const qsizetype from = cr < 0 ? tail.size() : cr + (cr + 1 < tail.size() && tail[cr + 1] == '\n' ? 2 : 1);
        tail.remove(0, from);
    }
    // Only the newest lines are split: the line end before them is found from the end.
    qsizetype from = 0;
    int ends = 0;
    for (qsizetype cr = tail.lastIndexOf('\r'); cr >= 0; cr = cr > 0 ? tail.lastIndexOf('\r', cr - 1) : -1) {
        const bool finalEnd = cr + 1 == tail.size() || (cr + 2 == tail.size() && tail[cr + 1] == '\n');
        if (!finalEnd && ++ends == kListLines) {
            from = cr + 1 < tail.size() && tail[cr + 1] == '\n' ? cr + 2 : cr + 1;
            break;
        }
    }
    *lines = SplitLines(tail.sliced(from));
    if (lines->size() > kListLines)
        lines->remove(0, lines->size() - kListLines);
    return true;
}

namespace {
// Looks for a line equal to `query` while the file streams past, one piece at a time; a line longer than the
// query is never kept, so memory stays at one piece whatever the file holds.
class LineFinder {
public:
    explicit LineFinder(const QByteArray &query) : m_query(query) {}

    void Take(const char *data, qsizetype n)
    {
        qsizetype i = 0;
        if (m_afterCr && n > 0 && data[0] == '\n')
            i = 1;
        m_afterCr = false;
        while (i < n && !m_found) {
            const auto *cr = static_cast<const char *>(std::memchr(data + i, '\r', size_t(n - i)));
            const qsizetype end = cr ? cr - data : n;
            Extend(data + i, end - i);
            if (!cr)
                break;
            EndLine();
            i = end + 1;
            if (i == n)
                m_afterCr = true;
            else if (data[i] == '\n')
                ++i;
        }
    }

    // The last line, when the file does not end with a line end.
    void Finish()
    {
        if (m_open)
            EndLine();
    }

    bool Found() const { return m_found; }

private:
    void Extend(const char *data, qsizetype n)
    {
        m_open = m_open || n > 0;
        if (m_tooLong || n == 0)
            return;
        if (m_line.size() + n > m_query.size())
            m_tooLong = true;
        else
            m_line.append(data, n);
    }

    void EndLine()
    {
        m_found = m_found || (!m_tooLong && m_line == m_query);
        m_line.clear();
        m_tooLong = false;
        m_open = false;
    }

    const QByteArray &m_query;
    QByteArray m_line;
    bool m_tooLong = false;
    bool m_open = false;
    bool m_afterCr = false;
    bool m_found = false;
};

// Whether the history already holds the query, and whether its last line is ended.
struct Scan {
    bool read = false;
    bool found = false;
    bool endsWithLineEnd = true;
};

Scan ScanFor(QFile &file, const QByteArray &query, const std::function<void()> &pace)
{
    constexpr qint64 kPiece = 1024 * 1024;
    Scan scan;
    // Opened for appending, the file stands at its end; the scan starts at its beginning.
    if (!file.seek(0))
        return scan;
    LineFinder finder(query);
    QByteArray last; // the file's last two bytes
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        finder.Take(piece.constData(), piece.size());
        last = (last + piece).right(2);
        if (finder.Found())
            break;
        if (pace)
            pace();
    }
    if (file.error() != QFileDevice::NoError)
        return scan;
    finder.Finish();
    scan.read = true;
    scan.found = finder.Found();
    // A lone LF belongs to its line: only a CR, or CR LF, ends the last line.
    scan.endsWithLineEnd = last.isEmpty() || last.endsWith('\r') || last == "\r\n";
    return scan;
}
} // namespace

bool Add(const QByteArray &query, const std::function<void()> &pace)
{
    // The file is appended to in place: its owner, its permissions and its links stay, and a failed write is
    // undone by cutting the file back to what it held. Anything but a plain file is left alone.
    QFile file;
    const bool existed = QFileInfo::exists(Path());
    if (!OpenRegularFile(file, Path(),
                         QIODevice::ReadOnly | QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const Scan scan = ScanFor(file, query, pace);
    if (!scan.read) {
        if (!existed && file.size() == 0)
            file.remove();
        return false;
    }
    if (scan.found)
        return true;
    const qint64 before = file.size();
    QByteArray line;
    // A last line without its line end (a file edited by hand) is ended first, so no two queries run together.
    if (!scan.endsWithLineEnd)
        line += "\r\n";
    line += query;
    line += "\r\n";
    bool written = file.write(line) == line.size() && file.flush();
    if (!written)
        file.resize(before);
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        QFile::resize(Path(), before);
    }
    if (!written && !existed && before == 0)
        QFile::remove(Path());
    return written;
}

bool Clear()
{
    if (!FileExists(Path()))
        return true;
    return QFile::remove(Path());
}

} // namespace SearchHistory
