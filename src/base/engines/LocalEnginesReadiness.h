#pragma once

#include "base/persistence/SettingsStore.h"

#include <functional>
#include <optional>

// Whether the local engine service of this program folder is still being prepared. On the very first start the
// service indexes the package catalogue first (10 to 60 s), and its keeper (trawlix-keeper) holds the lock
// "engine-service\preparing.lock" until it answers, writing how far it got into "engine-service\progress". Found
// with no local-engines.conf, a held lock means the local engines are coming: a search for an engine with no host
// of the user's own waits for them rather than going to the engine's public host. The lock of a keeper that was
// killed is stale and means nothing.

// How far the preparation got, 0 to 100 (-1 while not said yet); nothing when the local engines are ready, or
// when no keeper prepares them.
std::optional<int> LocalEnginesPreparing();

// True when a search of the engines `selected` says true for would need the local engines while they are being
// prepared: one of them has no host of the user's own in `ownHosts`.
bool SearchWaitsForLocalEngines(const SettingsStore::Values &ownHosts, const std::function<bool(int engine)> &selected);
