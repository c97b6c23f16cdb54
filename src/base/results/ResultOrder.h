#pragma once

#include "base/results/ResultEntry.h"

#include <QList>

#include <functional>

// The order of the merged results page, an option of the Options tab saved as "ResultOrder": as the engines
// answered (engine by engine in the order the answers are read, each engine's results in its own order), or best
// first.
enum class ResultOrder { AsAnswered = 0, BestFirst = 1 };

// One engine's results kept for ordering, as copies of the scan's views. A hostile answer can make its fields
// overlap, so that their copies outgrow the answer, or be nothing but markers, each an empty result: an engine
// keeps at most kMaxKeptBytes, its own share, counting each result's fields and kEntryCost for the result itself,
// and its results beyond that are left out. 20,000 ordinary results of an 8 MiB answer use about half of it.
class KeptResults {
public:
    static constexpr qint64 kMaxKeptBytes = 16 * 1024 * 1024;
    static constexpr qint64 kEntryCost = 256; // what a result's five fields and its place cost beside their bytes

    // False, keeping nothing, once the engine's share is spent.
    bool Keep(const ResultEntry &views);
    const QList<ResultEntry> &results() const { return m_results; }
    // Whether results were left out: the page says so.
    bool Cut() const { return m_cut; }

private:
    QList<ResultEntry> m_results;
    qint64 m_left = kMaxKeptBytes;
    bool m_cut = false;
};

// A result for the page, with the index of the engine whose answer its fields come from.
struct OrderedResult {
    ResultEntry entry;
    int from;
};

// Best first. `perEngine` holds each engine's results in its own order, the engines in the order the answers are
// read. A result that several engines found (the same address) stands once, with the fields of the engine read
// first and every engine that found it in Engine ("Infoseek, Excite"), at the best rank any of them gave it.
// Results found by more engines come first; among those found by as many, each engine's first, then each
// engine's second, and so on, the engines in reading order. `pace` (when given) is called after each result
// looked at and each result placed, so that the caller can keep its window live.
QList<OrderedResult> BestFirst(const QList<QList<ResultEntry>> &perEngine, const std::function<void()> &pace);
