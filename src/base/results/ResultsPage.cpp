#include "base/results/ResultsPage.h"

#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "base/run/Yield.h"

#include <QFile>

#include <cmath>

namespace {
const QByteArray kCrLf("\r\n");

QByteArray Lines(std::initializer_list<QByteArray> lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + kCrLf;
    return out;
}
} // namespace

QString ResultsPagePath() { return ProgramPath(QStringLiteral("\\queries\\result.htm")); }

QByteArray ResultsPage::OpeningBlock(const SearchState &state)
{
    // The page's fields come verbatim from remote servers: the policy keeps anything in them from running.
    return Lines({
        "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "img-src * file: data:; style-src * 'unsafe-inline'; script-src 'none'; object-src 'none'; "
        "frame-src 'none'; form-action 'none'; base-uri 'none'\"><title>Trawlix Results</title></head>",
        "<center><img src=\"result.jpg\"></center>",
        "<body bgcolor = \"#FFFFFF\" background=\"back2.gif\" LINK=\"#0000FF\" ALINK=\"#FF3300\" VLINK=\"#005555\">",
        "<table cellspacing=0 cellpadding=25>",
        "<tr align=top>",
        "<td width=12><br></td>",
        "<td>",
        "<b><center>Search results 1-" + QByteArray::number(state.LinkCount) + " for " + state.SearchText.toLocal8Bit()
            + "</b></center>",
        "<p>",
    });
}

QByteArray ResultsPage::ResultBlock(qint64 number, const QByteArray &url, const QByteArray &title,
                                    const QByteArray &description, const QByteArray &score, const QByteArray &engine)
{
    return Lines({
        "<DT>" + QByteArray::number(number) + ") <a href = \"" + url + "\">" + title + "</a><br>",
        "<b><i>Description: </b></i>" + description + "<b><i>( Score: " + score + ", Engine: " + engine
            + ")</b></i><br>",
        "<i>" + url + "</i><p>",
    });
}

QByteArray ResultsPage::ClosingBlock() { return Lines({"</td>", "</tr>", "</table>"}); }

bool ResultsPage::PageExists()
{
    if (!m_known) {
        m_known = true;
        m_exists = FileExists(m_path);
        if (m_exists) {
            // A page left over from an earlier search takes part in the duplicate test.
            ForEachLine(ReadFileBytes(m_path), [this](const QByteArray &line) {
                m_lines += line + '\r';
                m_hasNonEmptyLine = m_hasNonEmptyLine || !line.isEmpty();
                return true;
            });
        }
    }
    return m_exists;
}

bool ResultsPage::OnPage(const QByteArray &url) const
{
    if (url.isEmpty())
        return m_hasNonEmptyLine; // an empty address occurs in every line that is not empty
    if (!url.contains('\r'))
        return m_lines.contains(url);
    bool found = false;
    ForEachLine(m_lines, [&](const QByteArray &line) {
        found = line.contains(url);
        return !found;
    });
    return found;
}

bool ResultsPage::Append(const QByteArray &bytes)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (written) {
        m_exists = true;
        ForEachLine(bytes, [this](const QByteArray &line) {
            m_lines += line + '\r';
            m_hasNonEmptyLine = m_hasNonEmptyLine || !line.isEmpty();
            return true;
        });
    }
    return written;
}

bool ResultsPage::AddResult(SearchState &state, const QByteArray &url, const QByteArray &title,
                            QByteArray &description, const QByteArray &score, const QByteArray &engine,
                            const Gauge &gauge)
{
    if (state.PageClosed)
        return true;
    const QByteArray lowerTitle = title.toLower();
    if (lowerTitle == "tips" || lowerTitle == "about infoseek")
        return true;
    ++state.ResultNumber; // before the duplicate test: a duplicate uses up a number
    if (description.isEmpty())
        description = "Not available.";

    const bool duplicate = PageExists() && OnPage(url);
    Yield();
    if (!duplicate) {
        QByteArray bytes;
        if (!PageExists())
            bytes += OpeningBlock(state);
        bytes += ResultBlock(state.ResultNumber, url, title, description, score, engine);
        const bool closes = state.ResultNumber == state.LinkCount;
        if (closes)
            bytes += ClosingBlock();
        // A page that cannot be written loses this result; the build goes on.
        if (Append(bytes) && closes)
            state.PageClosed = true;
    }

    if (state.LinkCount != 0) {
        ++state.ResultsProcessed;
        if (gauge.value && gauge.value() < 100) {
            const double share = std::floor(double(state.ResultsProcessed) / double(state.LinkCount) * 100.0);
            gauge.setValue(int(float(share)));
        }
    }
    return true;
}
