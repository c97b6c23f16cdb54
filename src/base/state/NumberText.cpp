/*
 * Checks text against a decimal number pattern and converts it to a 16-bit whole number, giving
 * nothing when either step fails.
 */
#include "base/state/NumberText.h"

#include <QRegularExpression>

#include <cmath>

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

std::optional<int> ConvertToInt16(const QString &text)
{
    if (!IsNumberText(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // With the default rounding mode ties go to the even number: 2.5 gives 2.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return int(rounded);
}
