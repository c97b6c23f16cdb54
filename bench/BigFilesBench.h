#pragma once

#include <QStringList>

// The window with a 100 MB history and a 100 MB settings file of the user's: start-up, Find It!, the end of a
// search and Exit, each with its longest stretch without an event pass and the process's peak memory. True when
// the arguments ask for these rows only (--big-files).
bool RunBigFilesBench(const QStringList &arguments);
