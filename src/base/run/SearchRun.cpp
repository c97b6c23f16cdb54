// The control of one search, from Find It! to the reset that returns the window to idle.
#include "base/run/SearchRun.h"

#include "base/core/Yield.h"
#include "base/engines/LocalEnginesReadiness.h"
#include "base/engines/QueryEncoding.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/SettingsStore.h"
#include "base/run/EngineTransfers.h"
#include "base/run/ResultsBuild.h"
#include "base/text/NumberText.h"

#include <QTimer>

namespace {
// The highest time left that Add 30 Sec. reaches: the label never shows a wrapped number.
constexpr int kMaxTimeLeft = 32767;

QTimer *MakeTimer(QObject *parent, const char *name)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(1000);
    // The countdown's ticks keep their order with other timers of the same interval.
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}
} // namespace

SearchRun::SearchRun(SearchWindow &window, QObject *parent)
    : QObject(parent), m_window(window), m_tmrTime(MakeTimer(this, "tmrTime")), m_timer1(MakeTimer(this, "Timer1")),
      m_transfers(new EngineTransfers(state, window, window, this)),
      m_results(new ResultsBuild(
          state, window, window, window, [this] { ResetSearch(); },
          [this](int engine) { return m_transfers->DeclaredCharset(engine); }, this))
{
    setObjectName(QStringLiteral("searchRun"));
    connect(m_tmrTime, &QTimer::timeout, this, &SearchRun::CountDown);
    connect(m_timer1, &QTimer::timeout, this, &SearchRun::CheckCompletion);
    // Queued: the end handler that cleared the last flag may itself run inside an event pass.
    connect(m_transfers, &EngineTransfers::AllAnswered, this, &SearchRun::CheckCompletionAtLastAnswer,
            Qt::QueuedConnection);
}

SearchRun::~SearchRun() = default;

void SearchRun::FindIt()
{
    const QString typed = m_window.QueryText();
    if (typed.isEmpty()) {
        m_window.Ask({QStringLiteral("Please enter a query."), BoxButtons::Ok, BoxIcon::Exclamation});
        return;
    }
    if (m_readingOptions)
        return;
    if (m_folderLock.Take() == FolderSearchLock::Result::HeldByAnother) {
        m_window.Ask({QStringLiteral("Another Trawlix window is searching in this program folder. Please search "
                                     "again when its search has ended."),
                      BoxButtons::Ok, BoxIcon::Exclamation});
        return;
    }
    // The user's own engine hosts, read once for every request of this search before anything changes: a long
    // settings file is read with the window live, and nothing of the search has begun that a click could meet.
    m_readingOptions = true;
    const SettingsStore::Values ownHosts = SettingsStore::ReadSection(QStringLiteral("Engines"), [] { Yield(); });
    m_readingOptions = false;
    if (m_abandoned)
        return;
    // On the first start the local engines are prepared for a while; a search that needs them sends nothing (and
    // never goes to an engine's public host instead).
    if (SearchWaitsForLocalEngines(ownHosts, [this](int engine) { return m_window.EngineSelected(engine); })) {
        m_folderLock.Release();
        m_window.Ask({QStringLiteral("The local engines are still being prepared (the package catalogue is being "
                                     "indexed). Please search again when they are ready."),
                      BoxButtons::Ok, BoxIcon::Exclamation});
        return;
    }
    m_transfers->SetOwnHosts(ownHosts);
    state.ResultsBuilding = false;
    state.SearchHalted = false;
    state.PageClosed = false;
    m_tmrTime->stop();
    m_window.EnableFind(false);
    m_window.EnableAdd(true);
    m_window.EnableStop(true);
    state.LinkCount = 0;
    state.ResultsProcessed = 0;
    const QString limit = m_window.TimeLimitText();
    if (const std::optional<int> seconds = ConvertToTimeLimit(limit)) {
        state.TimeLeft = *seconds;
        // A limit the countdown cannot hold is held at its top; the time label shows the value used at once.
        if (!ConvertToInt16(limit))
            ShowRemainingTime();
    }
    m_window.SetCaption(QStringLiteral("Trawlix - [Searching for: ") + typed + QStringLiteral("]"));
    state.SearchText = typed;
    DeleteMatchingFiles(QStringLiteral("\\Queries\\*.htm"));
    m_transfers->CancelAllTransfers();
    state.EncodedQuery = EncodeQuery(typed);
    m_tmrTime->start();
    m_window.ShowLinks(QStringLiteral("0"));
    if (m_window.AutoMinimize())
        m_window.Minimize();
    for (int engine = 0; engine < EngineCount; ++engine) {
        // A flag left set by a stopped search must not hold this one to its time limit.
        state.SetPending(engine, m_window.EngineSelected(engine));
        if (state.Pending(engine))
            m_transfers->QueryEngine(engine);
    }
    m_timer1->start();
}

void SearchRun::CountDown()
{
    m_tmrTime->stop();
    if (state.TimeLeft >= 1) {
        --state.TimeLeft;
        ShowRemainingTime();
        m_tmrTime->start();
        return;
    }
    m_timer1->stop();
    state.SearchHalted = true;
    m_transfers->CancelAllTransfers();
    if (state.LinkCount == 0)
        ResetSearch();
    else
        m_results->BuildResults();
}

void SearchRun::AddThirtySeconds()
{
    m_tmrTime->stop();
    state.TimeLeft = qMin(state.TimeLeft + 30, kMaxTimeLeft);
    ShowRemainingTime();
    m_tmrTime->start();
}

void SearchRun::CheckCompletion()
{
    if (state.PageClosed)
        return;
    m_timer1->stop();
    if (!state.AllAnswered()) {
        m_timer1->start();
        return;
    }
    state.SearchHalted = true;
    m_tmrTime->stop();
    m_transfers->CancelAllTransfers();
    if (state.LinkCount > 0) {
        m_results->BuildResults();
    } else {
        m_window.Ask({QStringLiteral("No links found!")});
        ResetSearch();
    }
}

// The last engine has answered: the poll's tick comes now instead of up to a second later. Only while the poll
// runs, so an end path that has stopped it, or the poll's own handler, is never entered twice.
void SearchRun::CheckCompletionAtLastAnswer()
{
    if (m_timer1->isActive())
        CheckCompletion();
}

void SearchRun::Stop()
{
    state.SearchHalted = true;
    m_tmrTime->stop();
    m_timer1->stop();
    m_transfers->CancelAllTransfers();
    if (state.LinkCount == 0) {
        ResetSearch();
        return;
    }
    const BoxAnswer answer =
        m_window.Ask({QStringLiteral("Would you like to display the results already found?"), BoxButtons::YesNo});
    if (answer == BoxAnswer::Yes)
        m_results->BuildResults();
    else
        ResetSearch();
}

void SearchRun::ResetSearch()
{
    state.LinkCount = 0;
    state.TimeLeft = 0;
    m_window.EnableStop(false);
    m_window.EnableAdd(false);
    m_window.EnableFind(true);
    m_window.ShowTime(QString());
    m_window.ShowLinks(QString());
    m_window.SetCaption(QStringLiteral("Trawlix"));
    for (int engine = 0; engine < EngineCount; ++engine)
        m_window.ShowStatus(engine, QStringLiteral("Waiting."));
    AddQueryToHistory();
    ReloadHistory();
    m_window.ClearQuery();
    m_folderLock.Release();
}

void SearchRun::ShowRemainingTime() { m_window.ShowTime(QString::number(state.TimeLeft)); }

void SearchRun::Abandon()
{
    m_abandoned = true;
    m_folderLock.Release();
    m_results->Abandon();
    m_transfers->Abandon();
    m_tmrTime->stop();
    m_timer1->stop();
}
