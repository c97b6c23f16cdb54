// The utilities with long loops take their pacing from the caller: they call the pacer they are given and never
// run an event pass of their own, so a caller that passes no yield keeps Stop, Exit and the timers out.
#include "support/TestSupport.h"

#include "base/core/Yield.h"
#include "base/engines/LinkCounter.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerCharset.h"
#include "base/results/PageText.h"
#include "base/results/ResultOrder.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace {
using Pace = std::function<void()>;

// Whether an event posted just before `call` ran during it: it runs only in an event pass.
bool RunsAPass(const std::function<void()> &call)
{
    const auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
    call();
    const bool during = *ran;
    QCoreApplication::sendPostedEvents(); // nothing left over for the next call
    return during;
}

QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    QString path = dir.filePath(QStringLiteral("file.htm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Lines of 15 bytes of one group: every group of the address below is on one long chain, and none matches.
void AppendLongChains(PageText &text, const Pace &pace)
{
    QByteArray bytes;
    for (int i = 0; i < 12'000; ++i)
        bytes += QByteArray(15, 'a') + "b";
    text.Append(bytes, pace);
}

ResultEntry Result(const QByteArray &url, const QByteArray &engine) { return {url, engine, "t", "1", "d"}; }

struct Utility {
    const char *name;
    std::function<void(const QTemporaryDir &dir, const Pace &pace)> run;
    int paces; // how often it calls its pacer, or -1 for "at least once"
};

const QList<Utility> &Utilities()
{
    static const QList<Utility> utilities{
        {"ReadWholeFile, once per line",
         [](const QTemporaryDir &dir, const Pace &pace) {
             QCOMPARE(ReadWholeFile(WriteFile(dir, "a\r\nb\rc"), 1024, pace), QByteArray("abc"));
         },
         3},
        {"CountMarkers, once per position",
         [](const QTemporaryDir &dir, const Pace &pace) {
             int found = 0;
             CountMarkers(WriteFile(dir, "abc<dt>xyz"), "<dt>", [] { return false; }, [&] { ++found; }, Pacer{pace});
             QCOMPARE(found, 1);
         },
         7},
        {"BestFirst, once per result looked at and once per result placed",
         [](const QTemporaryDir &, const Pace &pace) {
             const QList<QList<ResultEntry>> perEngine{{Result("u1", "A"), Result("u2", "A")},
                                                       {Result("u2", "B"), Result("u3", "B")}};
             QCOMPARE(BestFirst(perEngine, pace).size(), qsizetype(3));
         },
         7},
        {"ResolveCharset, between the detector's pieces",
         [](const QTemporaryDir &, const Pace &pace) {
             QByteArray answer;
             while (answer.size() < 200 * 1024)
                 answer += "caf\xe9 cr\xe8me br\xfbl\xe9\x65 \xe0 la fran\xe7\x61ise. ";
             QVERIFY(!ResolveCharset(QByteArray(), answer, pace).isEmpty());
         },
         -1},
        {"PageText::Append, rebuilding the index",
         [](const QTemporaryDir &, const Pace &pace) {
             PageText text(256 * 1024);
             AppendLongChains(text, pace);
         },
         -1},
        {"PageText::Contains, walking a long chain",
         [](const QTemporaryDir &, const Pace &pace) {
             PageText text(256 * 1024);
             AppendLongChains(text, {});
             qint64 work = 100'000'000;
             QCOMPARE(text.Contains(QByteArray(16, 'a'), work, pace), std::optional(false));
         },
         -1},
        {"PageText::Release",
         [](const QTemporaryDir &, const Pace &pace) {
             PageText text(256 * 1024);
             AppendLongChains(text, {});
             text.Release(pace);
         },
         -1},
    };
    return utilities;
}
} // namespace

class TestPacing : public QObject {
    Q_OBJECT
private slots:
    // What the checks below rely on: in tests every yield runs an event pass, which runs a posted event.
    void aYieldRunsAPass() { QVERIFY(RunsAPass([] { Yield(); })); }

    // A loop that paces at every byte looks at the caller's flag and calls its pace only while it is raised.
    void aPacerCallsItsPaceOnlyWhileItsFlagIsRaised()
    {
        int paces = 0;
        std::atomic<bool> due{false};
        const Pacer pacer{[&paces] { ++paces; }, &due};
        pacer();
        QCOMPARE(paces, 0);
        due = true;
        pacer();
        QCOMPARE(paces, 1);
    }

    void aUtilityPacesOnlyThroughItsCaller_data()
    {
        QTest::addColumn<int>("utility");
        for (int i = 0; i < Utilities().size(); ++i)
            QTest::newRow(Utilities()[i].name) << i;
    }
    void aUtilityPacesOnlyThroughItsCaller()
    {
        QFETCH(int, utility);
        const Utility &under = Utilities()[utility];
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        int paces = 0;
        QVERIFY2(!RunsAPass([&] { under.run(dir, [&paces] { ++paces; }); }), "an event pass of its own");
        if (QTest::currentTestFailed())
            return;
        if (under.paces < 0)
            QVERIFY(paces > 0);
        else
            QCOMPARE(paces, under.paces);
        QVERIFY2(!RunsAPass([&] { under.run(dir, {}); }), "an event pass without a pacer");
        QVERIFY2(RunsAPass([&] { under.run(dir, [] { Yield(); }); }), "the caller's yield did not pace it");
    }
};

TRAWLIX_TEST_MAIN(TestPacing)
#include "test_pacing.moc"
