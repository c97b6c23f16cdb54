/*
 * Clears an engine's pending flag and tells whether any engine still holds the search.
 */
#include "base/state/SearchState.h"

#include <algorithm>

bool SearchState::Answered(int engine)
{
    SetPending(engine, false);
    return AllAnswered();
}

bool SearchState::AllAnswered() const
{
    return std::none_of(m_pending.begin(), m_pending.end(), [](bool pending) { return pending; });
}
