#pragma once

#include "base/run/SearchWindow.h"
#include "base/state/EngineTable.h"
#include "base/state/SearchState.h"

#include <QObject>

#include <array>

class HttpRetriever;
class QNetworkAccessManager;

// The five engines' transfers of one search: each engine's request, its status line and, at its end, the count
// of links in its answer page. It clears the engine's pending flag when the engine no longer holds the search.
class EngineTransfers : public QObject {
    Q_OBJECT
public:
    EngineTransfers(SearchState &state, SearchWindow &window, QObject *parent = nullptr);
    ~EngineTransfers() override;

    // The engine's request, one flow over its table row.
    void QueryEngine(int engine);
    void CancelAllTransfers();

    // The status line and the end of each engine's transfer, as its retriever reports them.
    void OnPhaseReport(int engine, int code);
    void OnActivityReport(int engine, int flag);
    void OnFailureReport(int engine, const QString &text);
    void CountLinks(const QString &path, const QByteArray &marker);

private:
    HttpRetriever *Retriever(int engine) const { return m_http[size_t(engine)]; }

    SearchState &state;
    SearchWindow &m_window;
    QNetworkAccessManager *m_network;
    std::array<HttpRetriever *, EngineCount> m_http{};
};
