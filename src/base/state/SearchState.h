#pragma once

#include "base/state/EngineIndex.h"

#include <QString>

#include <array>

// The search under way, owned by its run: what was asked, the countdown, the counts, and which engines still
// hold it. Flags are plain bools (set/clear); counters are wide enough never to wrap, whatever the size of the
// answer pages.
class SearchState {
public:
    bool ResultsBuilding = false; // a build has begun in this search (until the next Find It!)
    QString EncodedQuery;
    QString SearchText;
    bool PageClosed = false;
    int TimeLeft = 0;
    qint64 LinkCount = 0;
    qint64 ResultsProcessed = 0;
    qint64 ResultNumber = 0;
    bool SearchHalted = false;

    // Whether the engine still holds the search: its request was started and has not ended.
    bool Pending(int engine) const { return m_pending[size_t(engine)]; }
    // Find It! sets the flag of every engine it asks and clears the others'.
    void SetPending(int engine, bool pending) { m_pending[size_t(engine)] = pending; }
    // The engine no longer holds the search; true when no engine holds it any longer.
    bool Answered(int engine);
    bool AllAnswered() const;

private:
    std::array<bool, EngineCount> m_pending{};
};
