#pragma once

#include <QStringList>

// Prints the rows of whole searches against misbehaving loopback engines. True when `arguments` ask for these
// rows alone ("--transfers").
bool RunTransferBench(const QStringList &arguments);
