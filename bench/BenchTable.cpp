/*
 * Prints a Markdown table to standard output, one line per call.
 */
#include "BenchTable.h"

#include <cstdio>

void TableHead()
{
    std::printf("| %-58s | %14s | %-22s |\n", "measure", "figure", "aim");
    // Dashes cover a column and its two spaces: 58 + 2 = 60.
    std::printf("|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(16, '-').constData(),
                QByteArray(24, '-').constData());
}

void Row(const QByteArray &what, double value, const char *unit, const char *aim)
{
    std::printf("| %-58s | %10.2f %-3s | %-22s |\n", what.constData(), value, unit, aim);
}
