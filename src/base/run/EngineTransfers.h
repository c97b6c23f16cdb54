#pragma once

#include "base/persistence/SettingsStore.h"
#include "base/run/SearchWindow.h"
#include "base/state/EngineIndex.h"
#include "base/state/SearchState.h"

#include <QObject>

#include <array>
#include <optional>

class HttpRetriever;

// The object name of the engine's retriever: "httpAltaVista".
QString RetrieverName(int engine);

// The five engines' transfers of one search: each engine's request, its status line and, at its end, the count
// of links in its answer page. It clears the engine's pending flag when the engine no longer holds the search.
class EngineTransfers : public QObject {
    Q_OBJECT
public:
    // Reads the mode and the collection from `options`; shows the status lines and the link count on `display`.
    EngineTransfers(SearchState &state, const SearchOptions &options, SearchDisplay &display,
                    QObject *parent = nullptr);
    ~EngineTransfers() override;

    // The user's own engine hosts for this search's requests, read once by Find It!; until they are given, each
    // request reads them itself.
    void SetOwnHosts(const SettingsStore::Values &hosts) { m_ownHosts = hosts; }
    // The engine's request, one flow over its table row.
    void QueryEngine(int engine);
    void CancelAllTransfers();
    // The window is closing: the transfers stop, and a running count stops at its next position.
    void Abandon();

    // The status line and the end of each engine's transfer, as its retriever reports them.
    void OnPhaseReport(int engine, int code);
    void OnActivityReport(int engine, int flag);
    void OnFailureReport(int engine, const QString &text);
    void CountLinks(const QString &path, const QByteArray &marker);

    // The charset the engine's saved answer's Content-Type header named (empty: none), for the results build.
    // Cleared when the engine's request starts, set at the end of its transfer or, for the part of an answer that
    // came, when the transfer is cancelled; a test sets it for answers it wrote itself.
    QByteArray DeclaredCharset(int engine) const { return m_declaredCharsets[size_t(engine)]; }
    void SetDeclaredCharset(int engine, const QByteArray &charset) { m_declaredCharsets[size_t(engine)] = charset; }

signals:
    // No engine holds the search any longer: the last pending flag was just cleared.
    void AllAnswered();

private:
    // The engine no longer holds the search.
    void Answered(int engine);
    HttpRetriever *Retriever(int engine) const { return m_http[size_t(engine)]; }

    SearchState &state;
    const SearchOptions &m_options;
    SearchDisplay &m_display;
    std::array<HttpRetriever *, EngineCount> m_http{};
    std::array<QByteArray, EngineCount> m_declaredCharsets{};
    std::optional<SettingsStore::Values> m_ownHosts;
    bool m_abandoned = false;
};
