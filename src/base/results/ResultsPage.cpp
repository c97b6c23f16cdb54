#include "base/results/ResultsPage.h"

#include "base/files/ProgramDir.h"
#include "base/files/RegularFile.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerCharset.h"
#include "base/results/FieldSanitizer.h"
#include "base/text/CaselessMatch.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace {
const QByteArray kCrLf("\r\n");
const QByteArray kDocumentStart("<html><head>");
// The fields of every answer are written in UTF-8, whatever charset their engine used.
const QByteArray kCharset("<meta charset=\"utf-8\">");
// How the page lays out what fields hold, so that no field pushes the other results off the screen: a long
// unbroken run (a word, an address, a row of entities) wraps inside the results cell instead of widening the
// page, <nobr> holds no line together, and sizes nested more than two deep stop growing and shifting.
const QByteArray kStyle("td{overflow-wrap:anywhere}nobr{white-space:normal}"
                        ":is(big,small,sub,sup,font) :is(big,small,sub,sup,font) :is(big,small,sub,sup,font)"
                        "{font-size:inherit;vertical-align:baseline}");

// Nothing that a field carries may reach the network or act on the page: no script, style (but the page's own,
// named by its hash), frame, form, plugin or base; pictures only from the page's own folder (result.jpg and
// back2.gif stand beside it).
const QByteArray &Policy()
{
    static const QByteArray policy =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self'; "
        "script-src 'none'; style-src 'sha256-"
        + QCryptographicHash::hash(kStyle, QCryptographicHash::Sha256).toBase64()
        + "'; object-src 'none'; frame-src 'none'; child-src 'none'; form-action 'none'; base-uri 'none'\">";
    return policy;
}

// What the page's first line holds before its title, which the duplicate test does not read.
const QByteArray &HeadOfThePage()
{
    static const QByteArray head = kCharset + Policy() + "<style>" + kStyle + "</style>";
    return head;
}

QByteArray Lines(std::initializer_list<QByteArray> lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + kCrLf;
    return out;
}
} // namespace

QString ResultsPagePath() { return ProgramPath(QStringLiteral("\\queries\\result.htm")); }

ResultsPage::ResultsPage(QString path, std::function<void()> pace, qint64 maxPageBytes, qint64 maxDuplicateWork,
                         qint64 maxSanitizeWork, qint64 maxResults)
    : m_path(std::move(path)), m_pace(std::move(pace)), m_maxPageBytes(maxPageBytes),
      m_shares({maxPageBytes, maxDuplicateWork, maxSanitizeWork, maxResults}), m_text(maxPageBytes),
      m_decoder(std::make_unique<FieldDecoder>())
{
}

ResultsPage::~ResultsPage() = default;

void ResultsPage::BeginAnswer(const QByteArray &charset, int answersLeft)
{
    m_decoder = std::make_unique<FieldDecoder>(charset);
    m_shares.BeginAnswer(answersLeft);
    m_cut[0] = false;
}

void ResultsPage::SplitShares(int answers)
{
    m_shares.SplitEvenly(answers);
    m_cut.assign(size_t(qMax(1, answers)), false);
    m_engines.assign(m_cut.size(), QByteArray());
    m_current = 0;
}

void ResultsPage::UseShare(int answer, const QByteArray &charset, const QByteArray &engine)
{
    m_current = qBound(0, answer, int(m_cut.size()) - 1);
    m_shares.UseShare(m_current);
    m_engines[size_t(m_current)] = engine;
    if (m_decoder->Charset() != charset)
        m_decoder = std::make_unique<FieldDecoder>(charset);
}

ResultsPage::Added ResultsPage::LeaveOutTheRest(const SearchState &state)
{
    if (state.PageClosed || AnswerCut())
        return {};
    return LeaveOutTheRest(state, m_engines.empty() ? QByteArray() : m_engines[size_t(m_current)]);
}

// Whether no answer's result can come any more after the current answer's share is spent.
bool ResultsPage::NoneToCome() const
{
    if (m_engines.empty())
        return !m_shares.MoreToCome();
    return std::all_of(m_cut.begin(), m_cut.end(), [](bool cut) { return cut; });
}

QByteArray ResultsPage::OpeningBlock(const SearchState &state, bool withPolicy)
{
    return Lines({
        kDocumentStart + (withPolicy ? HeadOfThePage() : QByteArray()) + "<title>Trawlix Results</title></head>",
        "<center><img src=\"result.jpg\"></center>",
        "<body bgcolor = \"#FFFFFF\" background=\"back2.gif\" LINK=\"#0000FF\" ALINK=\"#FF3300\" VLINK=\"#005555\">",
        "<table cellspacing=0 cellpadding=25>",
        "<tr align=top>",
        "<td width=12><br></td>",
        "<td>",
        "<b><center>Search results 1-" + QByteArray::number(state.LinkCount) + " for "
            + SafeText(state.SearchText.toUtf8()) + "</b></center>",
        "<p>",
    });
}

QByteArray ResultsPage::ResultBlock(qint64 number, const QByteArray &url, const QByteArray &title,
                                    const QByteArray &description, const QByteArray &score, const QByteArray &engine)
{
    return WrittenBlock(number, url, SafeMarkup(url, MarkupPlace::InsideLink),
                        SafeMarkup(title, MarkupPlace::InsideLink), SafeMarkup(description, MarkupPlace::Free),
                        SafeMarkup(score, MarkupPlace::InsideLink), engine);
}

QByteArray ResultsPage::WrittenBlock(qint64 number, const QByteArray &url, const QByteArray &shownUrl,
                                     const QByteArray &title, const QByteArray &description, const QByteArray &score,
                                     const QByteArray &engine)
{
    return Lines({
        "<DT>" + QByteArray::number(number) + ") <a href = \"" + SafeAddress(url) + "\">" + title + "</a><br>",
        "<b><i>Description: </b></i>" + description + "<b><i>( Score: " + score + ", Engine: " + engine
            + ")</b></i><br>",
        "<i>" + shownUrl + "</i><p>",
    });
}

QByteArray ResultsPage::ClosingBlock() { return Lines({"</td>", "</tr>", "</table>"}); }

QByteArray ResultsPage::LeftOutLine(const QByteArray &engine)
{
    return Lines({"<p><b>The remaining results of " + engine + " were left out: its answer was too large.</b>"});
}

bool ResultsPage::PageExists()
{
    if (!m_known) {
        m_known = true;
        m_exists = FileExists(m_path);
        if (m_exists) {
            // A page left over from an earlier search takes part in the duplicate test, as it stands on disk
            // (beyond the bound it is full anyway).
            QFile file;
            const bool opened = OpenRegularFile(file, m_path, QIODevice::ReadOnly);
            m_size = opened ? file.size() : 0;
            QByteArray content = opened ? file.read(m_maxPageBytes) : QByteArray();
            if (content.startsWith(kDocumentStart + HeadOfThePage()))
                content.remove(kDocumentStart.size(), HeadOfThePage().size());
            m_text.Append(content, m_pace);
        }
    }
    return m_exists;
}

bool ResultsPage::Write(const QByteArray &bytes, const QByteArray &asRead)
{
    if (!m_file.isOpen()) {
        // Opened once for the build, without a buffer: every write reaches the system at once and is checked.
        // A link, a FIFO or a folder in the page's place is refused by the open itself.
        if (!OpenRegularFile(m_file, m_path, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                             Links::Refuse, &m_failure))
            return false;
    }
    // A write that stops short is continued: the next one fails with the reason (a full disk, a size limit).
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            break;
        written += now;
    }
    if (written != bytes.size()) {
        m_failure = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                           : QStringLiteral("Only part of it reached the disk.");
        // Nothing half: the page goes back to what it was before this write (a page this build created goes).
        if (m_exists) {
            m_file.resize(m_size);
        } else {
            m_file.close();
            QFile::remove(m_path);
        }
        return false;
    }
    m_exists = true;
    m_size += bytes.size();
    m_text.Append(asRead, m_pace);
    return true;
}

bool ResultsPage::Close()
{
    m_text.Release(m_pace); // nothing more is tested against the page
    if (m_file.isOpen()) {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError && m_failure.isEmpty())
            m_failure = m_file.errorString();
    }
    return m_failure.isEmpty();
}

std::optional<QByteArray> ResultsPage::Sanitized(const QByteArray &field, MarkupPlace place)
{
    return SafeMarkup(m_decoder->ToUtf8(field), place, m_shares.Share().sanitizeWork);
}

// The answer's share is spent: its remaining results go, the others' are still to come. The note's room was
// kept in the share.
ResultsPage::Added ResultsPage::LeaveOutTheRest(const SearchState &state, const QByteArray &resultEngine)
{
    m_cut[size_t(m_current)] = true;
    // A result that several engines found names them all; the note names the engine whose share is spent.
    const QByteArray engine = m_engines.empty() ? resultEngine : m_engines[size_t(m_current)];
    QByteArray note = LeftOutLine(engine);
    QByteArray asRead = note;
    if (!PageExists()) {
        note.prepend(OpeningBlock(state));
        asRead.prepend(OpeningBlock(state, false));
    }
    if (m_size + note.size() > m_maxPageBytes || !Write(note, asRead))
        return {};
    m_shares.Share().pageBytes -= note.size();
    return {false, NoneToCome()}; // closed when nothing can come after it
}

ResultsPage::Added ResultsPage::AddResult(const SearchState &state, const QByteArray &url, const QByteArray &title,
                                          QByteArray &description, const QByteArray &score, const QByteArray &engine)
{
    if (state.PageClosed || AnswerCut())
        return {};
    if (--m_shares.Share().results < 0)
        return LeaveOutTheRest(state, engine);
    if (EqualsCaseless(title, "tips") || EqualsCaseless(title, "about infoseek"))
        return {};
    Added added{true, false}; // numbered before the duplicate test: a duplicate uses up a number
    const qint64 number = state.ResultNumber + 1;
    if (description.isEmpty())
        description = "Not available.";

    // The address is tested in the form in which the page shows it, against the page as written.
    const QByteArray url8 = m_decoder->ToUtf8(url);
    AnswerShares::Bounds &share = m_shares.Share();
    const std::optional<QByteArray> shownUrl = SafeMarkup(url8, MarkupPlace::InsideLink, share.sanitizeWork);
    std::optional<bool> onPage;
    if (shownUrl)
        onPage = PageExists() ? m_text.Contains(*shownUrl, share.duplicateWork, m_pace) : std::optional(false);
    if (m_pace)
        m_pace();
    if (!onPage.has_value()) {
        added.closed = LeaveOutTheRest(state, engine).closed;
    } else if (!*onPage) {
        const std::optional<QByteArray> safeTitle = Sanitized(title, MarkupPlace::InsideLink);
        const std::optional<QByteArray> safeDescription = Sanitized(description, MarkupPlace::Free);
        const std::optional<QByteArray> safeScore = Sanitized(score, MarkupPlace::InsideLink);
        if (!safeTitle || !safeDescription || !safeScore) {
            added.closed = LeaveOutTheRest(state, engine).closed;
        } else {
            QByteArray bytes;
            QByteArray asRead;
            if (!PageExists()) {
                bytes += OpeningBlock(state);
                asRead += OpeningBlock(state, false);
            }
            const QByteArray block =
                WrittenBlock(number, url8, *shownUrl, *safeTitle, *safeDescription, *safeScore, engine);
            bytes += block;
            asRead += block;
            const bool closes = number == state.LinkCount;
            if (closes) {
                bytes += ClosingBlock();
                asRead += ClosingBlock();
            }
            // Room for the note is kept both in the answer's share and on the page.
            const qint64 room = bytes.size() + LeftOutLine(engine).size();
            if (room > share.pageBytes || m_size + room > m_maxPageBytes) {
                added.closed = LeaveOutTheRest(state, engine).closed;
            } else if (Write(bytes, asRead)) {
                share.pageBytes -= bytes.size();
                added.closed = closes;
            }
        }
    }
    return added;
}
