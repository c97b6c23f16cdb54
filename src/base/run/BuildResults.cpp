// The end of a search that found links: every answer page is scraped into the merged results page, which is
// then handed to the browser.
#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"
#include "base/results/ResultsPage.h"
#include "base/run/SearchRun.h"
#include "base/run/Yield.h"

#include <QPointer>

void SearchRun::BuildResults()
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

    for (int engine : kResultsOrder) {
        const EngineRow &row = EngineTable()[size_t(engine)];
        const QString path = ProgramPath(QLatin1String(row.responseFile.read));
        if (!FileExists(path))
            continue;
        const ExtractionText text(ReadWholeFile(path));
        // The collection is read anew after every yield: a change takes effect at the next rule.
        ScanAnswerText(
            text, row, [this] { return Collection(qMax(0, m_window.CollectionIndex())); },
            [&](ResultEntry &entry) {
                page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine, gauge);
                Yield();
            });
    }
    HandOff();
}

void SearchRun::HandOff()
{
    m_window.CloseProgress();
    m_window.OpenDocument(ResultsPagePath());
    ResetSearch();
}
