#pragma once

#include <QString>

// The query for the engines: leading and trailing spaces removed (other white space stays) and every
// remaining space turned into "+"; nothing else is changed or escaped.
QString EncodeQuery(const QString &typed);

// A number from the window or the settings as a 16-bit whole number (a fraction goes to the nearest whole number, halves to even); nothing when
// the text is not a number or does not fit the range -32768..32767.
bool ConvertToInt16(const QString &text, int *seconds);
