#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// How far the indexing of a catalogue got, as the service says it on standard error, a line at every tenth:
// "Indexing the package catalogue: 40%...". Whoever starts the service (trawlix-keeper) reads these lines to show
// the progress to the user.
inline QByteArray IndexProgressLine(int percent)
{
    return "Indexing the package catalogue: " + QByteArray::number(percent) + "%...";
}

// The percentage of such a line; nothing for any other line.
inline std::optional<int> IndexProgressOf(QByteArrayView line)
{
    constexpr QByteArrayView start = "Indexing the package catalogue: ";
    if (!line.startsWith(start))
        return std::nullopt;
    const QByteArrayView rest = line.sliced(start.size());
    const qsizetype percentSign = rest.indexOf('%');
    bool ok = false;
    const int percent = percentSign > 0 && percentSign <= 3 ? rest.first(percentSign).toInt(&ok) : -1;
    if (!ok || percent < 0 || percent > 100)
        return std::nullopt;
    return percent;
}
