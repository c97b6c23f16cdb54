#pragma once

#include <QString>

// The rows of the engine service under load at `port`: its longest request, its start with the index built anew
// and on disk, and the index's size.
void ServiceRows(quint16 port);

// The service binary the bench starts: TRAWLIX_ENGINES when set (to measure another build), else this build's.
QString EnginesBinary();
