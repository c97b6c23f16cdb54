// The results build over hostile answers: time from the build's start to the hand-off, peak memory and the
// longest stretch without an event pass. `trawlix_bench --results` prints only these rows.
#include "ResultsBench.h"
#include "BenchTable.h"
#include "ProcessMemory.h"

#include "AnswerPages.h"
#include "base/files/ProgramDir.h"
#include "base/files/TextFile.h"
#include "base/run/ResultsBuild.h"
#include "base/core/Yield.h"
#include "base/state/AnswerReadingTable.h"

#include <QElapsedTimer>
#include <QFile>

#include <utility>

namespace {
constexpr qsizetype kAnswerCap = 8 * 1024 * 1024; // the transfer's cap on one answer

QString PagePath() { return ProgramPath(QStringLiteral("\\queries\\result.htm")); }

// One build over the answers in place.
void Measure(const QByteArray &what, ResultsBuild &run, SearchState &state, const qint64 &openedAt,
             const QElapsedTimer &clock, const char *timeAim)
{
    const BuildFigures build = MeasureBuild(run, state, openedAt, clock);
    Row(what + ": time to the page", build.toHandOffMs, "ms", timeAim);
    Row(what + ": peak memory", build.peakMiB, "MiB", "under 300 MB");
    Row(what + ": results on the page", double(build.results), "");
    Row(what + ": longest stretch without an event pass", build.stretchMs, "ms", "under 50 ms");
}

// Five full answers whose every title and description is 4 KB of <b> never closed.
void TagSoup()
{
    const QByteArray soup = QByteArray("<b>").repeated(4096 / 3);
    for (int engine = 0; engine < EngineCount; ++engine) {
        QByteArray page;
        for (int i = 0; page.size() < kAnswerCap - 3 * 4096; ++i)
            page += AnswerBlock(engine, false, {"http://soup" + QByteArray::number(engine) + ".example/" +
                                                    QByteArray::number(i), soup, soup, 10});
        WriteAnswer(engine, page);
    }
}

// Five answers of nothing but the engine's extraction marker.
void MarkersOnly()
{
    for (int engine = 0; engine < EngineCount; ++engine) {
        const QByteArray marker(AnswerReadingTable()[size_t(engine)].extraction.markerWeb);
        WriteAnswer(engine, marker.repeated(kAnswerCap / marker.size()));
    }
}

// Five answers of 20,000 ordinary results each: the page's index grows and is rebuilt several times.
void ManyOrdinary()
{
    for (int engine = 0; engine < EngineCount; ++engine) {
        QByteArray page;
        for (int i = 0; i < 20000; ++i)
            page += AnswerBlock(engine, false, {"http://www.site" + QByteArray::number(i % 977) + ".example/page/" +
                                                    QByteArray::number(engine * 100000 + i),
                                                "Result " + QByteArray::number(i), "A description of the page.", 50});
        WriteAnswer(engine, page);
    }
}

// What one hostile answer is made to spend of the build's shared bounds.
enum class Spends { Sanitizing, PageSize, DuplicateWork, Results };

// One hostile answer, up to the transfer's cap, made to spend one bound, beside four ordinary answers of 200
// results each, which must all reach the page. The hostile engine is Infoseek, read first; for the page's size it
// is Lycos, whose compact results make the page grow fastest, so that Magellan's come after it.
int OneAnswerSpends(Spends what)
{
    const int hostile = what == Spends::PageSize ? Lycos : Infoseek;
    for (int engine = 0; engine < EngineCount; ++engine) {
        QByteArray page;
        for (int i = 0; engine == hostile ? page.size() < kAnswerCap - 8192 : i < 200; ++i) {
            const QByteArray n = QByteArray::number(i);
            if (engine != hostile)
                page += AnswerBlock(engine, false, {"http://ordinary" + QByteArray::number(engine) + ".example/" + n,
                                                    "Result " + n, "A description of the page.", 50});
            else if (what == Spends::Sanitizing) // overlapping markers in titles of 4 KB
                page += AnswerBlock(engine, false, {"http://soup.example/" + n, QByteArray("<b><a href=").repeated(370),
                                                    "d", 10});
            else if (what == Spends::PageSize) // tiny results, each a line of the answer and three on the page
                page += ") <a href=\"http://t/" + n + "\">t</a>0123456789dd</b><br>\n";
            else if (what == Spends::Results) // cheap duplicates, one after the other
                page += AnswerBlock(engine, false, {"", "t", "d", 10});
            else // addresses whose every sampled group stands on the page many times
                page += AnswerBlock(engine, false, {"http://" + QByteArray("aaaaaaaa").repeated(200) + n
                                                        + QByteArray("aaaaaaaa").repeated(200), "t", "d", 10});
        }
        WriteAnswer(engine, page);
    }
    return hostile;
}

void MeasureOneAnswer(const QByteArray &what, int hostile, ResultsBuild &run, SearchState &state,
                      const qint64 &openedAt, const QElapsedTimer &clock)
{
    const BuildFigures build = MeasureBuild(run, state, openedAt, clock);
    const QByteArray page = ReadFileBytes(PagePath());
    qsizetype others = 0;
    for (int engine = 0; engine < EngineCount; ++engine) {
        if (engine != hostile)
            others += page.count(QByteArray(", Engine: ") + AnswerReadingTable()[size_t(engine)].resultsName + ")");
    }
    Row(what + ": time to the page", build.toHandOffMs, "ms", "under 3 s");
    Row(what + ": peak memory", build.peakMiB, "MiB", "under 300 MB");
    Row(what + ": its own results on the page", double(build.results - others), "");
    Row(what + ": the other engines' results on the page", double(others), "", "all 800");
    Row(what + ": longest stretch without an event pass", build.stretchMs, "ms", "under 50 ms");
}
} // namespace

void WriteAnswer(int engine, const QByteArray &bytes)
{
    QFile file(ProgramPath(QLatin1String(AnswerReadingTable()[size_t(engine)].answerFile)));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void RemoveAnswers()
{
    for (const AnswerReadingRow &row : AnswerReadingTable())
        QFile::remove(ProgramPath(QLatin1String(row.answerFile)));
    QFile::remove(PagePath());
}

BuildFigures MeasureBuild(ResultsBuild &build, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock)
{
    QFile::remove(PagePath());
    state = SearchState();
    state.LinkCount = 10'000'000;
    state.SearchText = QStringLiteral("bench");
    ResetPeak();
    ResetLongestStretch();
    const qint64 start = clock.nsecsElapsed();
    build.BuildResults();
    const qint64 end = clock.nsecsElapsed();
    BuildFigures figures;
    figures.stretchMs = LongestStretchNs() / 1e6;
    figures.toHandOffMs = (openedAt >= start ? openedAt - start : start - end) / 1e6;
    const QByteArray page = ReadFileBytes(PagePath());
    figures.peakMiB = StatusMiB("VmHWM");
    figures.pageMiB = page.size() / 1048576.0;
    figures.results = page.count("<DT>");
    return figures;
}

bool RunResultsBench(ResultsBuild &run, SearchState &state, const qint64 &openedAt, const QElapsedTimer &clock,
                     const QStringList &arguments, const std::function<void(int order)> &setOrder)
{
    for (int order : {0, 1}) {
        setOrder(order);
        const QByteArray how = order == 0 ? "" : ", best first";
        RemoveAnswers();
        TagSoup();
        Measure("hostile: five answers of 4 KB never-closed <b>" + how, run, state, openedAt, clock, "under 3 s");
        RemoveAnswers();
        MarkersOnly();
        Measure("hostile: five 8 MiB answers of markers only" + how, run, state, openedAt, clock, "under 3 s");
        RemoveAnswers();
        ManyOrdinary();
        Measure("5 x 20,000 ordinary results" + how, run, state, openedAt, clock, "");
        RemoveAnswers();
    }
    setOrder(0);
    const std::pair<Spends, const char *> spending[] = {
        {Spends::Sanitizing, "hostile: one answer spends the sanitizing"},
        {Spends::PageSize, "hostile: one answer spends the page's size"},
        {Spends::DuplicateWork, "hostile: one answer spends the duplicate test"},
        {Spends::Results, "hostile: one answer spends the results"},
    };
    for (const auto &[what, row] : spending) {
        const int hostile = OneAnswerSpends(what);
        MeasureOneAnswer(row, hostile, run, state, openedAt, clock);
    }
    RemoveAnswers();
    return arguments.contains(QStringLiteral("--results"));
}
