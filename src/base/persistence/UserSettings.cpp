/*
 * Reads and rewrites one section of the user's INI settings file, streaming the file in pieces.
 * ForEachLine opens it and feeds the pieces to LineSplitter, which hands lines to a visitor:
 * ReadSection collects entries there, and WriteSection passes them to a SectionRewriter that
 * copies the file into a QSaveFile with the new values put in. A save runs in a fixed order:
 * folder, lock, copy, Finish, commit. The old file stays in place until the commit, so a failure
 * before it leaves the settings as they were.
 */
#include "base/persistence/UserSettings.h"

#include "base/files/RegularFile.h"
#include "base/persistence/IniText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace UserSettings {

namespace {
constexpr qint64 kPiece = 1024 * 1024;
// No line of ours is this long: a longer one is passed on in parts and never parsed, so memory stays at a piece
// and a line whatever the file holds.
constexpr qsizetype kLongLine = 64 * 1024;
// How long a save waits for another window's save (or the platform store's) to end.
constexpr int kLockWaitMs = 10000;

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Hands on the file's lines, each with its line end, as the pieces of the file come.
class LineSplitter {
public:
    // visit(bytes, whole): a whole line, or a part of a line longer than kLongLine.
    using Visit = std::function<void(QByteArrayView, bool)>;

    // A line is collected in m_line until its newline comes. Once it would pass kLongLine, what is
    // held goes out as a part and m_long sends the rest of that line straight on: 40 KiB held and
    // 30 KiB arriving make 70, over the limit of 64. The views given to `visit` point into `piece`
    // or m_line, so a visitor that keeps the bytes has to copy them.
    void Take(QByteArrayView piece, const Visit &visit)
    {
        while (!piece.isEmpty()) {
            const qsizetype newline = piece.indexOf('\n');
            const QByteArrayView part = newline < 0 ? piece : piece.first(newline + 1);
            piece = piece.sliced(part.size());
            if (newline >= 0 && m_line.isEmpty() && !m_long && part.size() <= kLongLine) {
                visit(part, true); // a whole line inside the piece needs no copy
                continue;
            }
            if (m_long) {
                visit(part, false);
            } else if (m_line.size() + part.size() > kLongLine) {
                m_long = true;
                visit(m_line, false);
                visit(part, false);
                m_line.clear();
            } else {
                m_line += part;
            }
            if (newline >= 0) {
                if (!m_long)
                    visit(m_line, true);
                m_line.clear();
                m_long = false;
            }
        }
    }

    void Finish(const Visit &visit)
    {
        if (!m_line.isEmpty())
            visit(m_line, !m_long);
        m_line.clear();
    }

private:
    QByteArray m_line;
    bool m_long = false;
};

// Streams the file through `visit`; false when it exists and cannot be read whole.
bool ForEachLine(const LineSplitter::Visit &visit, const std::function<void()> &pace, QString *failure)
{
    const QFileInfo info(Path());
    // A missing file counts as one without lines. A link whose target is missing is not treated so
    // and goes on to the open.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file;
    if (!OpenRegularFile(file, Path(), QIODevice::ReadOnly, Links::Follow, failure))
        return false;
    LineSplitter lines;
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        lines.Take(piece, visit);
        if (pace)
            pace();
    }
    // An empty piece means the end or a read error, and this tells them apart. Without it a save
    // would replace the file with a shortened copy.
    if (file.error() != QFileDevice::NoError) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    lines.Finish(visit);
    return true;
}

QByteArrayView LineEnd(QByteArrayView line)
{
    if (line.endsWith("\r\n"))
        return line.last(2);
    if (line.endsWith('\n'))
        return line.last(1);
    return {};
}

// Writes the new file as the old one streams past.
class SectionRewriter {
public:
    SectionRewriter(QSaveFile &out, const QString &section, const Values &values)
        : m_out(out), m_section(section), m_values(values), m_seen(values.size(), false)
    {
    }

    // Copies or replaces one line. With A=2 and B=3 to save, a section holding A=1 and a blank
    // line, followed by another header, gets A=2 in place, then B=3 when that header arrives, then
    // the held blank line.
    void Line(QByteArrayView line, bool whole)
    {
        // Lines added take the line end of the file's first line.
        if (m_newline.isEmpty() && line.endsWith('\n'))
            m_newline = LineEnd(line).toByteArray();
        if (!whole) {
            FlushBlanks();
            Write(line);
            m_lastEnded = line.endsWith('\n');
            return;
        }
        m_lastEnded = line.endsWith('\n');
        if (const std::optional<bool> ours = IniText::SectionIs(line, m_section)) {
            if (m_inside)
                AddMissing();
            FlushBlanks();
            m_inside = *ours;
            m_found = m_found || m_inside;
            Write(line);
            return;
        }
        if (m_inside && line.trimmed().isEmpty()) {
            // Blank lines at a section's end stay after the keys added to it.
            m_blanks += line;
            return;
        }
        FlushBlanks();
        if (m_inside) {
            if (const std::optional<IniText::Entry> entry = IniText::EntryOf(line)) {
                // m_seen is not tested, so a key that occurs twice gets the new value both times.
                // ReadSection keeps the last occurrence, so an old one left further down would
                // win.
                for (qsizetype i = 0; i < m_values.size(); ++i) {
                    if (SameName(entry->key, m_values[i].first)) {
                        m_seen[i] = true;
                        // The key keeps its spelling from the file, percent codes included; the
                        // old value and a comment after it are replaced.
                        const QByteArray key = line.first(line.indexOf('=')).trimmed().toByteArray();
                        Write(key + '=' + IniText::RawValue(m_values[i].second) + LineEnd(line).toByteArray());
                        return;
                    }
                }
            }
        }
        Write(line);
    }

    // Call it once after the last line. A section still open at the file's end gets its missing
    // keys; one that was not found is added at the end, after an empty line when something was
    // written before it.
    void Finish()
    {
        if (m_inside) {
            AddMissing();
        } else if (!m_found) {
            EndLastLine();
            if (m_written > 0)
                Write(NewLine());
            Write('[' + m_section.toUtf8() + ']' + NewLine());
            for (qsizetype i = 0; i < m_values.size(); ++i)
                m_seen[i] = false;
            AddMissing();
        }
        FlushBlanks();
    }

    bool Ok() const { return m_ok; }

private:
    void AddMissing()
    {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            if (m_seen[i])
                continue;
            EndLastLine();
            Write(m_values[i].first.toUtf8() + '=' + IniText::RawValue(m_values[i].second) + NewLine());
            m_seen[i] = true;
        }
    }

    void EndLastLine()
    {
        // A last line without its newline is ended first, or the added text would join it.
        if (m_written > 0 && !m_lastEnded)
            Write(NewLine());
        m_lastEnded = true;
    }

    QByteArray NewLine() const { return m_newline.isEmpty() ? QByteArray("\n") : m_newline; }

    void FlushBlanks()
    {
        if (!m_blanks.isEmpty())
            Write(m_blanks);
        m_blanks.clear();
    }

    void Write(QByteArrayView bytes)
    {
        if (bytes.isEmpty() || !m_ok)
            return;
        // After a short write m_ok stays false and later writes are skipped; WriteSection checks
        // it through Ok before the commit.
        m_ok = m_out.write(bytes.data(), bytes.size()) == bytes.size();
        m_written += bytes.size();
        m_lastEnded = bytes.endsWith('\n');
    }

    QSaveFile &m_out;
    const QString &m_section;
    const Values &m_values;
    QList<bool> m_seen;
    QByteArray m_blanks;
    QByteArray m_newline;
    qint64 m_written = 0;
    bool m_inside = false;
    bool m_found = false;
    bool m_lastEnded = true;
    bool m_ok = true;
};

void Say(QString *failure, const QString &text)
{
    if (failure)
        *failure = text;
}

bool Lock(QLockFile &lock, const std::function<void()> &pace)
{
    // A lock whose owner has ended is taken over; one whose owner lives is waited for, however old.
    lock.setStaleLockTime(0);
    QDeadlineTimer deadline(kLockWaitMs);
    // With `pace`, a try waits at most 20 milliseconds, so the caller gets its turn between tries.
    // An error other than a lock held elsewhere ends the wait at once.
    while (!lock.tryLock(pace ? 20 : 0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        if (pace)
            pace();
    }
    return true;
}
} // namespace

QString Path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Trawlix/Trawlix.conf");
}

// When the read fails, the values found before the failure are returned, possibly none.
Values ReadSection(const QString &section, const std::function<void()> &pace)
{
    Values values;
    bool inside = false;
    ForEachLine(
        [&](QByteArrayView line, bool whole) {
            if (!whole)
                return;
            if (const std::optional<bool> ours = IniText::SectionIs(line, section)) {
                inside = *ours;
                return;
            }
            if (!inside)
                return;
            const std::optional<IniText::Entry> entry = IniText::EntryOf(line);
            if (!entry)
                return;
            const QString text = IniText::ValueText(entry->value);
            for (auto &[key, value] : values) {
                if (SameName(key, entry->key)) {
                    // A repeated key keeps its first place and spelling, and takes the last value.
                    value = text;
                    return;
                }
            }
            values.append({entry->key, text});
        },
        pace, nullptr);
    return values;
}

bool WriteSection(const QString &section, const Values &values, const std::function<void()> &pace,
                  QString *failure)
{
    const QString path = Path();
    // The folder has to exist before the lock, whose file lies in it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        Say(failure, QStringLiteral("Its folder cannot be made."));
        return false;
    }
    // Held until the return, the lock covers both reading the old file and replacing it; otherwise
    // two saves could start from the same copy and the later would drop the other's changes.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!Lock(lock, pace)) {
        Say(failure, QStringLiteral("It is in use by another program."));
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        Say(failure, out.errorString());
        return false;
    }
    SectionRewriter rewriter(out, section, values);
    // The copy goes to the disk as it grows, a piece at a time between two paces.
    qint64 synced = 0;
    const auto paceAndSync = [&] {
        if (out.size() - synced >= kPiece * 4) {
            SyncToDisk(out);
            synced = out.size();
        }
        if (pace)
            pace();
    };
    if (!ForEachLine([&](QByteArrayView line, bool whole) { rewriter.Line(line, whole); }, paceAndSync, failure)) {
        out.cancelWriting();
        return false;
    }
    rewriter.Finish();
    if (!rewriter.Ok()) {
        Say(failure, out.errorString());
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        Say(failure, out.errorString());
        return false;
    }
    return true;
}

} // namespace UserSettings
