// The end of a search that found links: every answer page is scraped into the merged results page, which is
// then handed to the browser.
#include "base/run/ResultsBuild.h"

#include "base/core/Yield.h"
#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"
#include "base/results/ResultsPage.h"

#include <QDir>
#include <QFile>

namespace {
// Twice the transfer's cap on an answer: a larger response file was not written by a transfer, and only its
// beginning is read, so memory stays bounded whatever lies in the Queries folder.
constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

// The answer page's lines joined with nothing between them, yielding once per line. The file is read a
// megabyte at a time, so that no single step copies a whole answer.
QByteArray ReadAnswerText(const QString &path)
{
    constexpr qint64 kChunk = 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = qMin(file.size(), kMaxAnswerBytes);
    QByteArray joined;
    joined.reserve(size);
    qint64 read = 0;
    while (read < size) {
        QByteArray chunk = file.read(qMin(kChunk, size - read));
        if (chunk.isEmpty())
            break;
        read += chunk.size();
        if (chunk.endsWith('\r') && read < size) { // keep a CR LF line end together
            const QByteArray next = file.read(1);
            chunk += next;
            read += next.size();
        }
        ForEachLine(chunk, [&](const QByteArray &line) {
            joined.append(line);
            Yield();
            return true;
        });
    }
    return joined;
}
} // namespace

ResultsBuild::ResultsBuild(SearchState &searchState, SearchWindow &window, std::function<void()> resetSearch,
                           QObject *parent)
    : QObject(parent), state(searchState), m_window(window), m_resetSearch(std::move(resetSearch))
{
    setObjectName(QStringLiteral("resultsBuild"));
}

void ResultsBuild::BuildResults()
{
    if (state.ResultsBuilding)
        return;
    state.ResultsBuilding = true;
    state.ResultNumber = 0;
    m_window.EnableStop(false);
    m_window.EnableFind(false);
    m_window.EnableAdd(false);

    m_window.OpenProgress();
    YieldNow();

    ResultsPage page(ResultsPagePath());
    const ResultsPage::Gauge gauge{
        [this] { return m_window.ProgressValue(); },
        [this](int value) { m_window.SetProgress(value); },
    };
    // The build ends early when the program is closing or the page could not be written whole.
    const auto goOn = [&] { return !m_abandoned && page.Failure().isEmpty(); };

    for (int engine : kResultsOrder) {
        if (!goOn())
            break;
        const EngineRow &row = EngineTable()[size_t(engine)];
        const QString path = ProgramPath(QLatin1String(row.responseFile.read));
        if (!FileExists(path))
            continue;
        const ExtractionText text(ReadAnswerText(path));
        // The collection is read anew after every yield: a change takes effect at the next rule.
        ScanAnswerViews(
            text, row, [this] { return Collection(qMax(0, m_window.CollectionIndex())); },
            [&](ResultEntry &entry) {
                if (!goOn())
                    return false;
                page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine, gauge);
                Yield();
                return true;
            });
    }
    if (m_abandoned)
        return; // the program is ending: nothing is handed on, nothing else is written
    if (!page.Close()) {
        m_window.CloseProgress();
        m_window.Ask({QStringLiteral("The results page could not be written: %1\n%2")
                          .arg(page.Failure(), QDir::toNativeSeparators(ResultsPagePath())),
                      BoxButtons::Ok, BoxIcon::Exclamation});
        ResetSearch();
        return;
    }
    HandOff();
}

void ResultsBuild::HandOff()
{
    m_window.CloseProgress();
    // A build that wrote no result leaves no page, and a page that does not exist is not handed on.
    if (FileExists(ResultsPagePath()))
        m_window.OpenDocument(ResultsPagePath());
    ResetSearch();
}
