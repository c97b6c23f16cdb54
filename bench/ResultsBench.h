#pragma once

#include <QElapsedTimer>
#include <QStringList>

class ResultsBuild;
struct SearchState;

// The results build's rows over hostile answers; true when the arguments ask for these rows only.
bool RunResultsBench(ResultsBuild &run, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock,
                     const QStringList &arguments);
