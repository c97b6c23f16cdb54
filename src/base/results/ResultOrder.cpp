#include "base/results/ResultOrder.h"

#include <QHash>

#include <algorithm>
#include <tuple>

bool KeptResults::Keep(const ResultEntry &views)
{
    const qint64 size = views.Url.size() + views.Title.size() + views.Score.size() + views.Description.size();
    if (size > m_left)
        return false;
    m_left -= size;
    ResultEntry entry = views;
    for (QByteArray *field : {&entry.Url, &entry.Title, &entry.Score, &entry.Description})
        *field = QByteArray(field->constData(), field->size()); // the views become copies
    m_results.append(std::move(entry));
    return true;
}

QList<OrderedResult> BestFirst(const QList<QList<ResultEntry>> &perEngine)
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
                byUrl.insert(perEngine[engine][rank].Url, found.size());
                found.append({engine, rank, rank, {engine}});
                continue;
            }
            Found &same = found[*known];
            same.rank = qMin(same.rank, rank);
            if (!same.engines.contains(engine))
                same.engines.append(engine);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::tuple(-a.engines.size(), a.rank, a.from) < std::tuple(-b.engines.size(), b.rank, b.from);
    });

    QList<OrderedResult> ordered;
    ordered.reserve(found.size());
    for (const Found &result : found) {
        OrderedResult out{perEngine[result.from][result.at], result.from};
        QList<QByteArray> names;
        for (int engine : result.engines)
            names.append(perEngine[engine].first().Engine);
        out.entry.Engine = names.join(", ");
        ordered.append(std::move(out));
    }
    return ordered;
}
