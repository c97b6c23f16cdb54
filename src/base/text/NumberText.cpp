/*
 * Reads numbers typed as text in two ways: ConvertToTimeLimit holds a number outside the 16-bit
 * range at its nearest end, while ConvertToInt16 gives nothing for it.
 */
#include "base/text/NumberText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

namespace {
// The number of a text that IsNumberText accepts; an exponent too large gives an infinity of its sign.
std::optional<double> NumberOf(const QString &text)
{
    if (!IsNumberText(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (std::isinf(value))
        return value;
    if (!ok || std::isnan(value))
        return std::nullopt;
    return value;
}
} // namespace

std::optional<int> ConvertToTimeLimit(const QString &text)
{
    const std::optional<double> value = NumberOf(text);
    if (!value)
        return std::nullopt;
    // Clamping comes before the cast, since converting an infinity or an oversized double to int
    // is undefined. 40000 and 1e999 both give 32767.
    return int(std::clamp(std::nearbyint(*value), -32768.0, 32767.0));
}

std::optional<int> ConvertToInt16(const QString &text)
{
    if (!IsNumberText(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    // Compared after rounding, so 32767.4 still passes and 32767.6 does not.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return int(rounded);
}
