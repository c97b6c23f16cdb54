#pragma once

#include <QString>

#include <functional>

// The service's own figures, each printed through `row` (what, value, unit, aim).
using BenchRow = std::function<void(const char *what, double value, const char *unit, const char *aim)>;

// The engine service under load at `port`, its longest request, its start with the index built anew and on
// disk, and the index's size.
void ServiceRows(quint16 port, const BenchRow &row);

// The service binary the bench starts: TRAWLIX_ENGINES when set (to measure another build), else this build's.
QString EnginesBinary();
