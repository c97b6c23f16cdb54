#include "base/engines/EngineRequests.h"

#include "base/persistence/SettingsStore.h"

QString MarkedQuery(const QString &encodedQuery)
{
    QString marked;
    marked.reserve(encodedQuery.size() * 2);
    for (const QChar c : encodedQuery) {
        if (c == QLatin1Char('+'))
            marked += QLatin1String("+%2B");
        else
            marked += c;
    }
    return marked;
}

QString EngineHost(int engine)
{
    const EngineRow &row = EngineTable()[size_t(engine)];
    return SettingsStore::Read(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QLatin1String(row.name),
                               QLatin1String(row.defaultHost))
        .trimmed();
}
