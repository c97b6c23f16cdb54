#pragma once

#include <QString>

// Writes the file through which Trawlix finds this service (its program folder's local-engines.conf): one line
// per engine, "Excite=127.0.0.1:PORT". Trawlix asks there every engine the user has set no host for. The file is
// replaced whole, never left half-written. False, with the reason in `error`, when it could not be written.
bool WriteLocalEngines(const QString &file, const QString &host, QString *error);
