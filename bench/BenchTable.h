#pragma once

#include <QByteArray>

// The bench's table: a head, then one row per figure.
void TableHead();
void Row(const QByteArray &what, double value, const char *unit, const char *aim = "");
