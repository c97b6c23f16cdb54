#pragma once

#include <vector>

#include <xapian.h>

// What ranking adds to a match's relevance, for every package of an index, read once when the index is opened:
// reading it from each match's document (a look-up in the index per value) took most of a search's time.
// Read-only once made, so any number of searches on any threads share one.
class RankingValues {
public:
    explicit RankingValues(const Xapian::Database &index);

    // 0 for a package the index does not hold.
    double Standing(Xapian::docid id) const { return At(id).standing; }
    double Popularity(Xapian::docid id) const { return At(id).popularity; }
    double Leaning(Xapian::docid id, int engine) const { return At(id).leaning[engine]; }

private:
    struct Values {
        double standing = 0;
        double popularity = 0;
        double leaning[5] = {};
    };
    const Values &At(Xapian::docid id) const { return id < m_values.size() ? m_values[id] : m_none; }

    std::vector<Values> m_values; // by document id
    Values m_none;
};
