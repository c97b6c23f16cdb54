// The yield routine as the program runs it: passes come from the clock, not from the number of calls. The test
// drives the clock and the ticker, so nothing here depends on how fast the machine runs.
#include "support/TestSupport.h"

#include "base/core/Yield.h"

#include <memory>

namespace {
// Whether the next call runs an event pass: an event posted just before it runs only in a pass.
bool NextCallPasses()
{
    const auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
    Yield();
    return *ran;
}

// Moves the clock on by a whole pass after a pass, as a loop that yields now and then.
void PassNow()
{
    AdvanceYieldClock(10);
    Yield();
}
} // namespace

class TestYield : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DriveYieldClock(); }
    void init() { SetYieldEveryCall(false); }
    void cleanup() { SetYieldEveryCall(true); }

    // A pass comes at the first call once 2 ms have gone by since the last one, and not before, however many
    // calls come in between and whatever each costs.
    void aPassComesOnceTwoMillisecondsHaveGoneBy_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("passes");
        QTest::newRow("same millisecond") << 0 << false;
        QTest::newRow("one millisecond") << 1 << false;
        QTest::newRow("two milliseconds") << 2 << true;
        QTest::newRow("three milliseconds") << 3 << true;
        QTest::newRow("one costly call") << 20 << true;
    }
    void aPassComesOnceTwoMillisecondsHaveGoneBy()
    {
        QFETCH(int, milliseconds);
        QFETCH(bool, passes);
        PassNow();
        for (int cheap = 0; cheap < 1000; ++cheap)
            QVERIFY2(!NextCallPasses(), "a pass without time going by");
        QCOMPARE(AdvanceYieldClock(milliseconds), milliseconds); // a ticker in use never parks
        QCOMPARE(NextCallPasses(), passes);
        QVERIFY2(!NextCallPasses(), "two passes for one interval");
    }

    // An idle ticker parks itself: a program that does not yield gets no wake-ups. The first call after that
    // wakes it, and the passes come as before.
    void anIdleTickerParksAndTheNextCallWakesIt()
    {
        for (int round = 0; round < 3; ++round) {
            Yield();
            const int idleTicks = AdvanceYieldClock(1000);
            QVERIFY2(idleTicks < 1000, qPrintable(QStringLiteral("took all %1 idle ticks").arg(idleTicks)));
            QCOMPARE(AdvanceYieldClock(1000), 0); // parked for good until a call
            QVERIFY2(NextCallPasses(), "no pass at the first call after idle time");
            QCOMPARE(AdvanceYieldClock(1), 1); // awake again
            QVERIFY2(!NextCallPasses(), "a pass before its time");
            QCOMPARE(AdvanceYieldClock(1), 1);
            QVERIFY2(NextCallPasses(), qPrintable(QStringLiteral("no pass after idle time in round %1").arg(round)));
        }
    }

    // The program ends here with the ticker parked: its exit must not wait for the ticker.
    void cleanupTestCase()
    {
        Yield();
        AdvanceYieldClock(1000);
        QCOMPARE(AdvanceYieldClock(1), 0);
    }
};

TRAWLIX_TEST_MAIN(TestYield)
#include "test_yield.moc"
