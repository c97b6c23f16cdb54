#pragma once

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class ResultsBuild;
struct SearchState;

// What one results build measured.
struct BuildFigures {
    double toHandOffMs = 0; // the build's start to the hand-off; without a hand-off, the build's time, negative
    double peakMiB = 0;
    double pageMiB = 0;
    qsizetype results = 0; // results on the page
    double stretchMs = 0;  // the longest stretch without an event pass
};

// One results build over the answer pages in place, from a fresh search whose link count lets every result in.
// `openedAt` is where the document opener notes the hand-off on `clock`.
BuildFigures MeasureBuild(ResultsBuild &build, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock);

// Writes the engine's answer page in the program folder.
void WriteAnswer(int engine, const QByteArray &bytes);
// Removes every answer page and the results page.
void RemoveAnswers();

// The results build's rows over hostile answers, in the page's order as the engines answered and again best first
// (`setOrder` sets the Options tab's choice); true when the arguments ask for these rows only.
bool RunResultsBench(ResultsBuild &run, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock,
                     const QStringList &arguments, const std::function<void(int order)> &setOrder);
