// The end of a search that found links: every answer page is scraped into the merged results page.
#include "app/ProgramDir.h"
#include "app/TextFile.h"
#include "app/Yield.h"
#include "results/AnswerScan.h"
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
        // The collection is read anew after every yield: a change takes effect at the next rule.
        ScanAnswerText(
            text, row, [this] { return Collection(qMax(0, cboCol->currentIndex())); },
            [&](ResultEntry &entry) {
                page.AddResult(state, entry.Url, entry.Title, entry.Description, entry.Score, entry.Engine, gauge);
                Yield();
            });
    }
    HandOff();
}
