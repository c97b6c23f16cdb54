#pragma once

#include <QByteArray>
#include <QString>

// The local engine service started for this program folder, if any. Whoever starts it (the launcher,
// scripts/run) has the service write ProgramDir + "\local-engines.conf", one line per engine ("Excite=127.0.0.1:
// 41234"; lines beginning with "#" are comments). An engine without a host of the user's own is asked there.
// The file is read at every request, so a service started again on another port is found at once.

// The host the file gives for `engine` (its name matched without regard to case), or an empty text when the
// file, or the engine's line, is missing.
QString LocalEngineHost(const QString &engine);

// The same, from the file's content.
QString LocalEngineHostIn(const QByteArray &content, const QString &engine);
