/*
 * Builds one "engine=host" line per engine below a two-line note and writes the whole through a
 * QSaveFile.
 */
#include "EngineSettings.h"

#include <QSaveFile>

bool WriteLocalEngines(const QString &file, const QString &host, QString *error)
{
    QByteArray content = "# Written by trawlix-engines while it answers here; an engine with a host of your own in\n"
                         "# Trawlix.conf (section [Engines]) is asked there instead.\n";
    for (const char *engine : {"AltaVista", "Excite", "Infoseek", "Lycos", "Magellan"})
        content += QByteArray(engine) + '=' + host.toUtf8() + '\n';
    QSaveFile out(file);
    // The old file stays until commit() succeeds; a failed open or short write ends before it.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}
