#pragma once

#include <QString>

#include <optional>

// A number as the user may type it into the time limit: digits with a sign, a decimal point, an exponent and
// blanks around it.
bool IsNumberText(const QString &text);

// The number rounded to the nearest whole one, when it is a number that fits 16 bits.
std::optional<int> ConvertToInt16(const QString &text);
