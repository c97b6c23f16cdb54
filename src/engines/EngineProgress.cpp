// The status line and the end of each engine's transfer: its answer page is counted for links.
#include "app/ProgramDir.h"
#include "app/Yield.h"
#include "engines/LinkCounter.h"
#include "ui/Form1.h"

#include <QComboBox>
#include <QLabel>

namespace {
const char *const kPhaseTexts[] = {"Connecting...", "Looking up host...", "Host found...",
                                   "Sending query...", "Reading...", "Finished."};
} // namespace

void Form1::OnPhaseReport(int engine, int code)
{
    if (state.SearchHalted)
        return;
    if (code >= 1 && code <= 6)
        engineStatus[engine]->setText(QLatin1String(kPhaseTexts[code - 1]));
}

void Form1::OnActivityReport(int engine, int flag)
{
    if (state.SearchHalted || flag != 0)
        return;
    const EngineRow &row = EngineTable()[engine];
    if (row.yieldBeforeMarker)
        Yield();
    // The collection is read now: a change during the search counts with the markers of the new one.
    const bool usenet = cboCol->currentIndex() == int(Collection::UsenetArticles);
    const QByteArray marker(usenet ? row.countMarkerUsenet : row.countMarkerWeb);
    const QString path = ProgramPath(QLatin1String(row.responseFileRead));
    if (!row.yieldBeforeMarker)
        Yield();
    CountLinks(path, marker);
    state.*row.pending = false;
}

void Form1::CountLinks(const QString &path, const QByteArray &marker)
{
    CountMarkers(path, marker, state.SearchHalted, [this] {
        ++state.LinkCount;
        Label13->setText(QString::number(state.LinkCount));
    });
}
