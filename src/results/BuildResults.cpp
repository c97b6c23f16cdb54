// The end of a search that found links: every answer page is scraped into the merged results page.
#include "app/ProgramDir.h"
#include "app/TextFile.h"
#include "app/Yield.h"
#include "results/ExtractionText.h"
#include "results/ResultEntry.h"
#include "results/HandOff.h"
#include "results/ResultsPage.h"
#include "ui/Form1.h"
#include "ui/FrmParse.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

void Form1::BuildResults()
{
    if (state.ResultsBuilding)
        return;
    state.ResultsBuilding = true;
    state.ResultNumber = 0;
    cmdStop->setEnabled(false);
    cmdFind->setEnabled(false);
    cmdAdd->setEnabled(false);

    // A fresh progress window for every build.
    if (m_parse)
        delete m_parse;
    m_parse = new FrmParse(this);
    m_parse->show();
    YieldNow();

    ResultsPage page(ResultsPagePath());
    QPointer<FrmParse> parse = m_parse;
    const ResultsPage::Gauge gauge{
        [parse] { return parse ? parse->gDone->value() : 100; },
        [parse](int value) {
            if (parse)
                parse->gDone->setValue(value);
        },
    };

    for (int engine : kResultsOrder) {
        const EngineRow &row = EngineTable()[engine];
        const QString path = ProgramPath(QLatin1String(row.responseFileRead));
        if (!FileExists(path))
            continue;
        const ExtractionText text(ReadWholeFile(path));
        qsizetype from = 0;
        while (true) {
            // The collection is read anew after every yield: a change takes effect at the next rule.
            const Collection collection = Collection(qMax(0, cboCol->currentIndex()));
            const bool usenet = collection == Collection::UsenetArticles;
            const QByteArray marker(usenet ? row.extractionMarkerUsenet : row.extractionMarkerWeb);
            const qsizetype at = IndexOfCaseless(text.bytes(), marker, from);
            if (at < 0)
                break;
            const ExtractionRule rule = usenet ? row.extractUsenet : row.extractWeb;
            ResultEntry entry = rule(text, at + 1, marker.size(), collection);
            page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine, gauge);
            Yield();
            // The scan goes on at the next position, so a marker inside a field just taken opens a result too.
            from = at + 1;
        }
    }
    HandOff();
}
