/*
 * Forms the all-words version of a query and finds the host an engine is asked at. The shorter
 * EngineHost reads the settings section at each call and passes it to the other, which makes the
 * choice.
 */
#include "base/engines/EngineRequests.h"

#include "base/engines/LocalEngines.h"
#include "base/persistence/SettingsStore.h"

QString MarkedQuery(const QString &encodedQuery)
{
    QString marked;
    marked.reserve(encodedQuery.size() * 2);
    for (const QChar c : encodedQuery) {
        // For example, "red+car" becomes "red+%2Bcar", which a server decodes as "red +car"; the
        // first word gets no plus here.
        if (c == QLatin1Char('+'))
            marked += QLatin1String("+%2B");
        else
            marked += c;
    }
    return marked;
}

QString EngineHost(int engine) { return EngineHost(engine, SettingsStore::ReadSection(QStringLiteral("Engines"))); }

QString EngineHost(int engine, const SettingsStore::Values &ownHosts)
{
    const EngineRequestRow &row = EngineRequestTable()[size_t(engine)];
    const QString name = QLatin1String(row.name);
    // A host of the user's own wins; an empty one counts as none.
    QString own = SettingsStore::Find(ownHosts, name).value_or(QString()).trimmed();
    if (!own.isEmpty())
        return own;
    const QString local = LocalEngineHost(name);
    return local.isEmpty() ? QLatin1String(row.defaultHost) : local;
}
