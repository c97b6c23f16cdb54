// The yield routine as the program runs it: passes come from the clock, not from the number of calls.
#include "support/TestSupport.h"

#include "base/core/Yield.h"

#include <QThread>
#include <QTimer>

namespace {
// Far longer than a pass interval (2 ms) plus the ticker's (1 ms), as one call that suddenly costs much.
constexpr int kCostlyCallMs = 20;
} // namespace

class TestYield : public QObject {
    Q_OBJECT
private slots:
    void init() { SetYieldEveryCall(false); }
    void cleanup() { SetYieldEveryCall(true); }

    // Many cheap calls, then calls that each take longer than a pass interval: every costly call is followed
    // by a pass at the very next yield, whatever the calls before it cost.
    void aCostlyCallIsFollowedByAPass()
    {
        for (int cheap = 0; cheap < 100000; ++cheap)
            Yield();
        for (int costly = 0; costly < 5; ++costly) {
            bool ran = false;
            QTimer::singleShot(0, [&] { ran = true; });
            QThread::msleep(kCostlyCallMs);
            Yield();
            QVERIFY2(ran, qPrintable(QStringLiteral("no pass after costly call %1").arg(costly)));
        }
    }

    // After a long idle time (the ticker parks itself when no loop looks at it), a loop that starts again gets
    // its passes: the first call wakes the ticker, and later costly calls are followed by a pass as before.
    void aLoopAfterIdleTimeStillPasses()
    {
        for (int round = 0; round < 3; ++round) {
            QThread::msleep(300); // long enough for the ticker to park
            bool ran = false;
            QTimer::singleShot(0, [&] { ran = true; });
            Yield(); // wakes the ticker; a pass is due anyway after the idle time
            QVERIFY2(ran, "no pass at the first call after idle time");
            ran = false;
            QTimer::singleShot(0, [&] { ran = true; });
            QThread::msleep(kCostlyCallMs);
            Yield();
            QVERIFY2(ran, qPrintable(QStringLiteral("no pass after a costly call in round %1").arg(round)));
        }
        // This program then ends while the ticker is parked: its exit must not wait for the ticker.
        QThread::msleep(300);
    }
};

TRAWLIX_TEST_MAIN(TestYield)
#include "test_yield.moc"
