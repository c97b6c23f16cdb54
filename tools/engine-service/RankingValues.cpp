/*
 * Fills a vector indexed by document id with standing, popularity and five leanings, one pass over
 * a value stream for each. A document missing from a stream keeps the 0 its entry starts with.
 */
#include "RankingValues.h"

#include "CatalogueIndex.h"

#include <functional>

namespace {
// Every document's value in `slot`, in one pass over the index's stream of that slot.
void ReadSlot(const Xapian::Database &index, unsigned slot, const std::function<void(Xapian::docid, double)> &keep)
{
    for (auto it = index.valuestream_begin(slot); it != index.valuestream_end(slot); ++it)
        keep(it.get_docid(), Xapian::sortable_unserialise(*it));
}
} // namespace

// Xapian's ids start at 1, so the last id needs one entry more.
RankingValues::RankingValues(const Xapian::Database &index) : m_values(size_t(index.get_lastdocid()) + 1)
{
    ReadSlot(index, kStandingSlot, [this](Xapian::docid id, double v) { m_values[id].standing = v; });
    ReadSlot(index, kPopularitySlot, [this](Xapian::docid id, double v) { m_values[id].popularity = v; });
    for (int engine = 0; engine < 5; ++engine)
        ReadSlot(index, LeaningSlot(engine), [this, engine](Xapian::docid id, double v) { m_values[id].leaning[engine] = v; });
}
