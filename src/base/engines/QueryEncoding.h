#pragma once

#include <QString>

// The trimmed query with every space turned into "+"; nothing else is changed.
QString EncodeQuery(const QString &typed);
