#pragma once

#include "base/persistence/SettingsStore.h"
#include "base/state/EngineRequestTable.h"

#include <QString>

#include <optional>

// EncodedQuery with every "+" turned into "+%2B", so that each word of an all-words query carries a plus.
QString MarkedQuery(const QString &encodedQuery);

// The engine's request for the first of its combinations that holds (`modeSelected(mode)` and the collection),
// as "http://" + host + the table's text; nothing when the engine has no request for it.
template <typename ModeSelected>
std::optional<QString> RequestUrl(const EngineRequestRow &row, ModeSelected modeSelected, int collectionIndex,
                                  const QString &host, const QString &encodedQuery)
{
    for (const RequestRow &request : row.requests.rows) {
        if (!modeSelected(request.mode) || int(request.collection) != collectionIndex)
            continue;
        return QStringLiteral("http://") + host + QLatin1String(request.before)
            + (request.markedQuery ? MarkedQuery(encodedQuery) : encodedQuery) + QLatin1String(request.after);
    }
    return std::nullopt;
}

// The host (or host:port) of an engine: the user's own in section "Engines" of the settings; else the local
// engine service started for this program folder (LocalEngines.h); else the engine's public host.
// `ownHosts` is that section read once for the search; without it the section is read here.
QString EngineHost(int engine, const SettingsStore::Values &ownHosts);
QString EngineHost(int engine);
