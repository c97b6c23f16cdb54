// The end of a search that found links: every answer page is scraped into the merged results page, which is
// then handed to the browser.
#include "base/run/ResultsBuild.h"

#include "base/core/Yield.h"
#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerCharset.h"
#include "base/results/AnswerScan.h"
#include "base/results/ResultOrder.h"
#include "base/results/ResultsPage.h"
#include "base/state/AnswerReadingTable.h"

#include <QDir>
#include <QPointer>

#include <vector>

namespace {
// Twice the transfer's cap on an answer: a larger response file was not written by a transfer, and only its
// beginning is read, so memory stays bounded whatever lies in the Queries folder.
constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;
} // namespace

ResultsBuild::ResultsBuild(SearchState &searchState, const SearchOptions &options, SearchDisplay &display,
                           ResultsDisplay &results, std::function<void()> resetSearch,
                           std::function<QByteArray(int)> declaredCharset, QObject *parent)
    : QObject(parent), state(searchState), m_options(options), m_display(display), m_progress(results),
      m_resetSearch(std::move(resetSearch)), m_declaredCharset(std::move(declaredCharset))
{
    setObjectName(QStringLiteral("resultsBuild"));
}

void ResultsBuild::BuildResults()
{
    if (state.ResultsBuilding)
        return;
    state.ResultsBuilding = true;
    state.ResultNumber = 0;
    m_display.EnableStop(false);
    m_display.EnableFind(false);
    m_display.EnableAdd(false);

    m_progress.OpenProgress();
    YieldNow();

    ResultsPage page(ResultsPagePath(), [] { Yield(); });
    const Gauge gauge{
        [this] { return m_progress.ProgressValue(); },
        [this](int value) { m_progress.SetProgress(value); },
    };
    // The build ends early when the program is closing or the page could not be written whole; once the page is
    // closed, no later result can change it.
    const auto goOn = [&] { return !m_abandoned && page.Failure().isEmpty() && !state.PageClosed; };

    if (m_options.ResultOrderIndex() == int(ResultOrder::BestFirst))
        WriteBestFirst(page, goOn, gauge);
    else
        WriteAsAnswered(page, goOn, gauge);
    if (m_abandoned)
        return; // the program is ending: nothing is handed on, nothing else is written
    if (!page.Close()) {
        m_progress.CloseProgress();
        m_display.Ask({QStringLiteral("The results page could not be written: %1\n%2")
                           .arg(page.Failure(), QDir::toNativeSeparators(ResultsPagePath())),
                       BoxButtons::Ok, BoxIcon::Exclamation});
        ResetSearch();
        return;
    }
    HandOff();
}

// As the engines answered: the answers that are there share the page's bounds one after another; one that
// spends its share loses only its own results.
void ResultsBuild::WriteAsAnswered(ResultsPage &page, const std::function<bool()> &goOn, const Gauge &gauge)
{
    std::vector<int> answers;
    for (int engine : kResultsOrder) {
        if (FileExists(ProgramPath(QLatin1String(AnswerReadingTable()[size_t(engine)].answerFile))))
            answers.push_back(engine);
    }
    for (size_t i = 0; i < answers.size(); ++i) {
        if (!goOn())
            break;
        const int engine = answers[i];
        const AnswerReadingRow &row = AnswerReadingTable()[size_t(engine)];
        const QString path = ProgramPath(QLatin1String(row.answerFile));
        const ExtractionText text(ReadWholeFile(path, kMaxAnswerBytes, [] { Yield(); }));
        // Fields are written in UTF-8, decoded from the charset the answer came in.
        page.BeginAnswer(ResolveCharset(m_declaredCharset(engine), text.bytes(), [] { Yield(); }),
                         int(answers.size() - i));
        // The collection is read anew after every yield: a change takes effect at the next rule.
        ScanAnswerViews(
            text, row, [this] { return Collection(qMax(0, m_options.CollectionIndex())); },
            [&](ResultEntry &entry) {
                if (!goOn() || page.AnswerCut())
                    return false;
                CountResult(state,
                            page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine),
                            gauge);
                Yield();
                return true;
            });
    }
}

// Best first: every answer is read before the first result is written. The engines' results come mixed, so
// each engine whose answer is there has a fixed part of the page's bounds, and each result spends the part of
// the engine its fields come from.
void ResultsBuild::WriteBestFirst(ResultsPage &page, const std::function<bool()> &goOn, const Gauge &gauge)
{
    const KeptAnswers answers = ReadAnswers(goOn);
    QList<int> shareOf(answers.results.size(), -1);
    int shares = 0;
    for (qsizetype i = 0; i < answers.results.size(); ++i) {
        if (!answers.results[i].isEmpty() || answers.cut[i])
            shareOf[i] = shares++;
    }
    page.SplitShares(shares);
    const auto useShare = [&](qsizetype answer) {
        page.UseShare(shareOf[answer], answers.charsets[answer],
                      AnswerReadingTable()[size_t(kResultsOrder[size_t(answer)])].resultsName);
    };
    for (const OrderedResult &result : BestFirst(answers.results, [] { Yield(); })) {
        if (!goOn())
            break;
        useShare(result.from);
        if (page.AnswerCut())
            continue; // that engine's remaining results are left out
        ResultEntry entry = result.entry;
        CountResult(state, page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine),
                    gauge);
        Yield();
    }
    // An answer whose results were too many to keep says so below the results.
    for (qsizetype i = 0; i < answers.results.size() && goOn(); ++i) {
        if (answers.cut[i]) {
            useShare(i);
            CountResult(state, page.LeaveOutTheRest(state));
        }
    }
}

// Each engine's results, kept for ordering, in the order the answers are read.
ResultsBuild::KeptAnswers ResultsBuild::ReadAnswers(const std::function<bool()> &goOn)
{
    KeptAnswers answers;
    for (int engine : kResultsOrder) {
        const AnswerReadingRow &row = AnswerReadingTable()[size_t(engine)];
        const QString path = ProgramPath(QLatin1String(row.answerFile));
        KeptResults kept;
        answers.charsets.append(QByteArray());
        if (goOn() && FileExists(path)) {
            const ExtractionText text(ReadWholeFile(path, kMaxAnswerBytes, [] { Yield(); }));
            answers.charsets.last() = ResolveCharset(m_declaredCharset(engine), text.bytes(), [] { Yield(); });
            ScanAnswerViews(
                text, row, [this] { return Collection(qMax(0, m_options.CollectionIndex())); },
                [&](ResultEntry &entry) {
                    const bool more = goOn() && kept.Keep(entry);
                    Yield();
                    return more;
                });
        }
        answers.results.append(kept.results());
        answers.cut.append(kept.Cut());
    }
    return answers;
}

void ResultsBuild::HandOff()
{
    m_progress.CloseProgress();
    // A build that wrote no result leaves no page, and a page that does not exist is not handed on. The window
    // goes idle at once; the desktop's answer may come later, and when no browser showed the page a box names it.
    const QString page = ResultsPagePath();
    if (FileExists(page)) {
        const QPointer<ResultsBuild> alive(this);
        m_progress.OpenDocument(page, [alive, page](bool shown) {
            if (shown || !alive || alive->m_abandoned)
                return;
            alive->m_display.Ask(
                {QStringLiteral("The results page could not be opened in a browser. It is saved as\n%1")
                     .arg(QDir::toNativeSeparators(page)),
                 BoxButtons::Ok, BoxIcon::Exclamation});
        });
    }
    ResetSearch();
}
