#pragma once

#include <QString>

#include <optional>

// A number as the user may type it into the time limit: digits with a sign, a decimal point, an exponent and
// blanks around it.
bool IsNumberText(const QString &text);

// The number rounded to the nearest whole one, when it is a number that fits 16 bits.
std::optional<int> ConvertToInt16(const QString &text);

// A time limit: the number rounded to the nearest whole one and held within the 16-bit range the countdown can
// hold (a larger one becomes 32,767, as Add 30 Sec. stops there). Nothing when the text is not a number.
std::optional<int> ConvertToTimeLimit(const QString &text);
