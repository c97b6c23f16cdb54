#pragma once

#include "base/run/FolderSearchLock.h"
#include "base/run/SearchWindow.h"
#include "base/state/SearchState.h"

#include <QObject>

class EngineTransfers;
class ResultsBuild;
class QTimer;

// The control of one search from Find It! to the reset that returns the window to idle: the countdown, the
// completion poll, Stop and Add 30 Sec. The engines' transfers and the results build are its parts; it owns the
// search's state, which its parts work on, and talks to the window through SearchWindow only.
class SearchRun : public QObject {
    Q_OBJECT
public:
    explicit SearchRun(SearchWindow &window, QObject *parent = nullptr);
    ~SearchRun() override;

    // The search under way (a bench or a test sets its counts to build a page from answers of its own).
    SearchState &State() { return state; }

    // The window is closing: the transfers and timers stop, and nothing more is started.
    void Abandon();

    // The query box's text goes into the history; the query box's list is reloaded from it.
    void AddQueryToHistory();
    void ReloadHistory();

    // The window's buttons.
    void FindIt();
    void Stop();
    void AddThirtySeconds();
    // The countdown's tick, once a second while a search runs.
    void CountDown();
    // The completion poll's tick, once a second while a search runs: the search ends once no engine holds it.
    void CheckCompletion();

private:
    void CheckCompletionAtLastAnswer();
    void ResetSearch();
    void ShowRemainingTime();

    SearchState state;
    SearchWindow &m_window;
    QTimer *m_tmrTime;
    QTimer *m_timer1;
    EngineTransfers *m_transfers;
    ResultsBuild *m_results;
    FolderSearchLock m_folderLock;
    bool m_readingOptions = false; // Find It! is reading the settings, with the window live
    bool m_abandoned = false;
};
