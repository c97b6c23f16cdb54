/*
 * Merges the engines' results into one ranked list and bounds how much of each engine's answer is
 * held until then. Keep turns views into owned copies while a byte budget lasts. BestFirst then
 * gathers results by address in reading order, sorts small numeric keys, and builds the output
 * from the first-read copy of each address.
 */
#include "base/results/ResultOrder.h"

#include <QHash>

#include <algorithm>
#include <tuple>
#include <vector>

bool KeptResults::Keep(const ResultEntry &views)
{
    const qint64 size =
        kEntryCost + views.Url.size() + views.Title.size() + views.Score.size() + views.Description.size();
    // A refused result costs nothing, so a smaller one after it may still be kept; m_cut stays set
    // all the same.
    if (size > m_left) {
        m_cut = true;
        return false;
    }
    m_left -= size;
    ResultEntry entry = views;
    for (QByteArray *field : {&entry.Url, &entry.Title, &entry.Score, &entry.Description})
        *field = QByteArray(field->constData(), field->size()); // the views become copies
    m_results.append(std::move(entry));
    return true;
}

QList<OrderedResult> BestFirst(const QList<QList<ResultEntry>> &perEngine, const std::function<void()> &pace)
{
    struct Found {
        int from;       // the engine read first that found it
        qsizetype at;   // its place in that engine's results
        qsizetype rank; // the best rank any engine gave it
        QList<int> engines;
    };
    QList<Found> found;
    QHash<QByteArray, qsizetype> byUrl;
    for (int engine = 0; engine < perEngine.size(); ++engine) {
        for (qsizetype rank = 0; rank < perEngine[engine].size(); ++rank) {
            const auto known = byUrl.constFind(perEngine[engine][rank].Url);
            if (known == byUrl.constEnd()) {
                // The index is taken before the append, so it names the entry added next.
                byUrl.insert(perEngine[engine][rank].Url, found.size());
                found.append({engine, rank, rank, {engine}});
            } else {
                Found &same = found[*known];
                same.rank = qMin(same.rank, rank);
                // An address repeated within one engine counts that engine once.
                if (!same.engines.contains(engine))
                    same.engines.append(engine);
            }
            if (pace)
                pace();
        }
    }

    // The sort's keys are plain numbers, so that sorting a hundred thousand results stays well within a frame.
    struct Key {
        qsizetype engines;
        qsizetype rank;
        int from;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(found.size()));
    for (qsizetype i = 0; i < found.size(); ++i)
        keys.push_back({found[i].engines.size(), found[i].rank, found[i].from, i});
    // With engine 0 giving x, y and engine 1 giving y, z, the order is y (two engines), x (rank
    // 0), z (rank 1). The unique index settles remaining ties, so the unstable sort gives a fixed
    // order.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tuple(-a.engines, a.rank, a.from, a.index) < std::tuple(-b.engines, b.rank, b.from, b.index);
    });

    QList<OrderedResult> ordered;
    ordered.reserve(found.size());
    for (const Key &key : keys) {
        const Found &result = found[key.index];
        OrderedResult out{perEngine[result.from][result.at], result.from};
        if (result.engines.size() > 1) {
            QList<QByteArray> names;
            // first() is valid here: an engine is listed only after one of its results was read.
            for (int engine : result.engines)
                names.append(perEngine[engine].first().Engine);
            out.entry.Engine = names.join(", ");
        }
        ordered.append(std::move(out));
        if (pace)
            pace();
    }
    return ordered;
}
