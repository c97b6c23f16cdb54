#pragma once

#include "base/run/SearchWindow.h"
#include "base/state/EngineTable.h"
#include "base/state/SearchState.h"

#include <QObject>

#include <array>

class HttpRetriever;
class QTimer;

// One search from Find It! to the reset that returns the window to idle: the countdown and the completion poll,
// the five engines' transfers, their status lines and link counts, and the results build. It works on the one
// SearchState and talks to the window through SearchWindow only.
class SearchRun : public QObject {
    Q_OBJECT
public:
    SearchRun(SearchState &state, SearchWindow &window, QObject *parent = nullptr);
    ~SearchRun() override;

    SearchState &state;

    void ResetSearch();
    void CancelAllTransfers();
    void ShowRemainingTime();
    // The window is closing: the transfers and timers stop, and nothing more is started.
    void Abandon();

    // The engine's request, one flow over its table row.
    void QueryEngine(int engine);

    // The status line and the end of each engine's transfer.
    void OnPhaseReport(int engine, int code);
    void OnActivityReport(int engine, int flag);
    void OnFailureReport(int engine, const QString &text);
    void CountLinks(const QString &path, const QByteArray &marker);

    // The merged results page and its hand-off.
    void BuildResults();
    void HandOff();

    // 1: adds the query box's text to the history; 2: reloads the query box's list from it.
    void UpdateHistory(int mode);

    HttpRetriever *Retriever(int engine) const { return m_http[size_t(engine)]; }

public slots:
    void on_cmdFind_clicked();
    void on_cmdStop_clicked();
    void on_cmdAdd_clicked();
    void on_tmrTime_timeout();
    void on_Timer1_timeout();

private:
    SearchWindow &m_window;
    QTimer *m_tmrTime;
    QTimer *m_timer1;
    std::array<HttpRetriever *, EngineCount> m_http{};
    bool m_abandoned = false; // the window is closing: a running build stops at its next yield
};
