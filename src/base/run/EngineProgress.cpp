// The status line and the end of each engine's transfer: its answer page is counted for links.
#include "base/engines/HttpRetriever.h"
#include "base/engines/LinkCounter.h"
#include "base/files/ProgramDir.h"
#include "base/run/SearchRun.h"
#include "base/run/Yield.h"

namespace {
const char *const kPhaseTexts[] = {"Connecting...", "Looking up host...", "Host found...",
                                   "Sending query...", "Reading...", "Finished."};
} // namespace

void SearchRun::OnPhaseReport(int engine, int code)
{
    if (state.SearchHalted)
        return;
    if (code >= 1 && code <= 6)
        m_window.ShowStatus(engine, QLatin1String(kPhaseTexts[code - 1]));
}

// A failed transfer says why in the engine's status line, in place of "Finished.".
void SearchRun::OnFailureReport(int engine, const QString &text)
{
    if (!state.SearchHalted)
        m_window.ShowStatus(engine, text);
}

void SearchRun::OnActivityReport(int engine, int flag)
{
    if (state.SearchHalted || flag != 0)
        return;
    const EngineRow &row = EngineTable()[size_t(engine)];
    // A failed engine has answered with nothing: it no longer holds the search, and it has no page to count.
    if (Retriever(engine)->Failed()) {
        state.*row.pending = false;
        return;
    }
    if (row.counting.yieldBeforeMarker)
        Yield();
    if (m_abandoned)
        return;
    // The collection is read now: a change during the search counts with the markers of the new one.
    const bool usenet = m_window.CollectionIndex() == int(Collection::UsenetArticles);
    const QByteArray marker(usenet ? row.counting.markerUsenet : row.counting.markerWeb);
    const QString path = ProgramPath(QLatin1String(row.responseFile.read));
    if (!row.counting.yieldBeforeMarker)
        Yield();
    if (m_abandoned)
        return;
    CountLinks(path, marker);
    state.*row.pending = false;
}

// The count stops when the search is halted or the window is closing. Label13 shows the total at every event
// pass and at the end, not at every match: a page full of markers would spend its time drawing the label.
void SearchRun::CountLinks(const QString &path, const QByteArray &marker)
{
    qint64 shown = state.LinkCount;
    CountMarkers(
        path, marker, [this] { return state.SearchHalted || m_abandoned; }, [this] { ++state.LinkCount; },
        [this, &shown] {
            if (state.LinkCount != shown) {
                shown = state.LinkCount;
                m_window.ShowLinks(QString::number(shown));
            }
        });
}
