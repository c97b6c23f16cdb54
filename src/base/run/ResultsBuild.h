#pragma once

#include "base/results/ResultEntry.h"
#include "base/results/ResultsPage.h"
#include "base/run/ResultCount.h"
#include "base/run/SearchWindow.h"
#include "base/state/SearchState.h"

#include <QObject>

#include <functional>

// The end of a search that found links: every answer page is scanned into the merged results page, with the
// progress window open, and the page is handed to the browser. Both ends return the window to idle through the
// run's reset.
class ResultsBuild : public QObject {
    Q_OBJECT
public:
    // `declaredCharset(engine)`: the charset the engine's answer header named, if any.
    // Reads the collection and the order from `options`; turns the window's buttons off and asks its boxes on
    // `display`; the progress window and the hand-off are `results`.
    ResultsBuild(SearchState &state, const SearchOptions &options, SearchDisplay &display, ResultsDisplay &results,
                 std::function<void()> resetSearch, std::function<QByteArray(int)> declaredCharset,
                 QObject *parent = nullptr);

    void BuildResults();
    // The window is closing: a running build stops at its next yield and hands nothing on.
    void Abandon() { m_abandoned = true; }

private:
    // Each engine's answer as kept for best first, in the order the answers are read.
    struct KeptAnswers {
        QList<QList<ResultEntry>> results;
        QList<QByteArray> charsets;
        QList<bool> cut; // results were left out while they were kept
    };
    KeptAnswers ReadAnswers(const std::function<bool()> &goOn);
    void WriteBestFirst(ResultsPage &page, const std::function<bool()> &goOn, const Gauge &gauge);
    void WriteAsAnswered(ResultsPage &page, const std::function<bool()> &goOn, const Gauge &gauge);
    void HandOff();
    void ResetSearch() { m_resetSearch(); }

    SearchState &state;
    const SearchOptions &m_options;
    SearchDisplay &m_display;
    ResultsDisplay &m_progress;
    std::function<void()> m_resetSearch;
    std::function<QByteArray(int)> m_declaredCharset;
    bool m_abandoned = false; // the window is closing: a running build stops at its next yield
};
