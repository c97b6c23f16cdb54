// The control of one search, from Find It! to the reset that returns the window to idle.
#include "app/ProgramDir.h"
#include "app/QueryEncoding.h"
#include "engines/HttpRetriever.h"
#include "ui/Form1.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The highest time left that Add 30 Sec. reaches: the label never shows a wrapped number.
constexpr int kMaxTimeLeft = 32767;

// Runs one step; a step that fails is skipped and the caller goes on with the next.
template <typename Step>
void Guarded(Step step)
{
    try {
        step();
    } catch (...) {
    }
}
} // namespace

void Form1::on_cmdFind_clicked()
{
    const QString typed = cboSearch->currentText();
    if (typed.isEmpty()) {
        ShowMessage(this, QStringLiteral("Please enter a query."), QMessageBox::Ok, BoxIcon::Exclamation);
        return;
    }
    // PageClosed has to be down before Timer1 starts, because on_Timer1_timeout returns without
    // looking at the engines while it is set.
    Guarded([&] {
        state.ResultsBuilding = false;
        state.SearchHalted = false;
        state.PageClosed = false;
    });
    Guarded([&] { tmrTime->stop(); });
    Guarded([&] {
        cmdFind->setEnabled(false);
        cmdAdd->setEnabled(true);
        cmdStop->setEnabled(true);
    });
    // LinkCount decides at the end of a search between building results and resetting, so a count
    // from the last search must not survive.
    Guarded([&] {
        state.LinkCount = 0;
        state.ResultsProcessed = 0;
    });
    Guarded([&] {
        // A text that ConvertToInt16 refuses leaves TimeLeft as it was; after ResetSearch that is
        // 0.
        int seconds = 0;
        if (ConvertToInt16(txtMax->text(), &seconds))
            state.TimeLeft = seconds;
    });
    Guarded([&] { setWindowTitle(QStringLiteral("Trawlix - [Searching for: ") + typed + QStringLiteral("]")); });
    Guarded([&] { state.SearchText = typed; });
    // Old answer pages go before the loop below sends new requests; deleted later, new answers
    // could go with them.
    Guarded([&] { DeleteMatchingFiles(QStringLiteral("\\Queries\\*.htm")); });
    Guarded([&] { CancelAllTransfers(); });
    Guarded([&] { state.EncodedQuery = EncodeQuery(typed); });
    Guarded([&] { tmrTime->start(); });
    Guarded([&] { Label13->setText(QStringLiteral("0")); });
    Guarded([&] {
        if (chkMinimize->isChecked())
            showMinimized();
    });
    for (int engine = 0; engine < EngineCount; ++engine) {
        Guarded([&] {
            const EngineRow &row = EngineTable()[engine];
            if (engineCheck[engine]->isChecked()) {
                // Raised before the request, so that an engine finishing inside QueryEngine can
                // lower it without being overruled.
                state.*row.pending = true;
                QueryEngine(engine);
            } else {
                // A flag left set by a stopped search must not hold this one to its time limit.
                state.*row.pending = false;
            }
        });
    }
    // Started after the loop has set the flags for this search; earlier, the poll could take flags
    // not yet raised for finished engines.
    Guarded([&] { Timer1->start(); });
}

// Takes one off the time at each tick and ends the search on the tick that finds none left. With
// TimeLeft at 2 the label shows 1, then 0, and the third tick cancels the transfers and goes on to
// the results or the reset.
void Form1::on_tmrTime_timeout()
{
    Guarded([&] {
        tmrTime->stop();
        if (state.TimeLeft >= 1) {
            --state.TimeLeft;
            ShowRemainingTime();
            tmrTime->start();
            return;
        }
        Timer1->stop();
        state.SearchHalted = true;
        CancelAllTransfers();
        if (state.LinkCount == 0)
            ResetSearch();
        else
            BuildResults();
    });
}

void Form1::on_cmdAdd_clicked()
{
    Guarded([&] {
        // Restarting the timer gives the new total a full interval before its first step down.
        // Near the limit the sum is cut: 32750 + 30 becomes 32767.
        tmrTime->stop();
        state.TimeLeft = qMin(state.TimeLeft + 30, kMaxTimeLeft);
        ShowRemainingTime();
        tmrTime->start();
    });
}

void Form1::on_Timer1_timeout()
{
    Guarded([&] {
        if (state.PageClosed)
            return;
        // Stopped while the handler works, so that no second poll comes in while a message or the
        // results build is running.
        Timer1->stop();
        // Counts the engines whose flag is down, unselected ones included: with two of five still
        // pending, done is 3 and the poll goes on.
        int done = 0;
        for (const EngineRow &row : EngineTable())
            done += state.*row.pending ? 0 : 1;
        if (done < EngineCount) {
            Timer1->start();
            return;
        }
        state.SearchHalted = true;
        tmrTime->stop();
        CancelAllTransfers();
        if (state.LinkCount > 0) {
            BuildResults();
        } else {
            ShowMessage(this, QStringLiteral("No links found!"));
            ResetSearch();
        }
    });
}

void Form1::on_cmdStop_clicked()
{
    Guarded([&] {
        state.SearchHalted = true;
        // Both timers stop before the question, or the time running out could end the search while
        // the box is open.
        tmrTime->stop();
        Timer1->stop();
        CancelAllTransfers();
        if (state.LinkCount == 0) {
            ResetSearch();
            return;
        }
        const auto answer = ShowMessage(this, QStringLiteral("Would you like to display the results already found?"),
                                        QMessageBox::Yes | QMessageBox::No);
        // An answer other than Yes drops the links found so far.
        if (answer == QMessageBox::Yes)
            BuildResults();
        else
            ResetSearch();
    });
}

void Form1::ResetSearch()
{
    Guarded([&] {
        state.LinkCount = 0;
        state.TimeLeft = 0;
    });
    // A step of its own, so that Find It! comes back even when an earlier step fails.
    Guarded([&] {
        cmdStop->setEnabled(false);
        cmdAdd->setEnabled(false);
        cmdFind->setEnabled(true);
    });
    Guarded([&] {
        lblTime->clear();
        Label13->clear();
    });
    Guarded([&] { setWindowTitle(QStringLiteral("Trawlix")); });
    Guarded([&] {
        for (QLabel *status : engineStatus)
            status->setText(QStringLiteral("Waiting."));
    });
    Guarded([&] {
        UpdateHistory(1);
        UpdateHistory(2);
    });
    Guarded([&] {
        cboSearch->setEditText(QString());
        cboSearch->setFocus();
    });
}

void Form1::CancelAllTransfers()
{
    for (HttpRetriever *http : engineHttp)
        http->CancelTransfer();
}

void Form1::ShowRemainingTime() { lblTime->setText(QString::number(state.TimeLeft)); }
