#pragma once

#include "base/run/FolderSearchLock.h"
#include "base/run/SearchWindow.h"
#include "base/state/SearchState.h"

#include <QObject>

class EngineTransfers;
class ResultsBuild;
class QTimer;

// The control of one search from Find It! to the reset that returns the window to idle: the countdown, the
// completion poll, Stop and Add 30 Sec. The engines' transfers and the results build are its parts; it works on
// the one SearchState and talks to the window through SearchWindow only.
class SearchRun : public QObject {
    Q_OBJECT
public:
    SearchRun(SearchState &state, SearchWindow &window, QObject *parent = nullptr);
    ~SearchRun() override;

    // The window is closing: the transfers and timers stop, and nothing more is started.
    void Abandon();

    // 1: adds the query box's text to the history; 2: reloads the query box's list from it.
    void UpdateHistory(int mode);

public slots:
    void on_cmdFind_clicked();
    void on_cmdStop_clicked();
    void on_cmdAdd_clicked();
    void on_tmrTime_timeout();
    void on_Timer1_timeout();

private:
    void CheckCompletionNow();
    void ResetSearch();
    void ShowRemainingTime();

    SearchState &state;
    SearchWindow &m_window;
    QTimer *m_tmrTime;
    QTimer *m_timer1;
    EngineTransfers *m_transfers;
    ResultsBuild *m_results;
    FolderSearchLock m_folderLock;
    bool m_readingOptions = false; // Find It! is reading the settings, with the window live
    bool m_abandoned = false;
};
