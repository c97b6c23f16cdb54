// The yield routine as the program runs it: passes come from the clock, not from the number of calls.
#include "support/TestSupport.h"

#include "base/run/Yield.h"

#include <QThread>
#include <QTimer>

#include <ctime>

namespace {
// Long enough for the coarse clock to tick at least once and for a pass to be due.
int CostlyCallMs()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec resolution{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
    return qMax(5, int(2 * resolution.tv_nsec / 1'000'000) + 1);
#else
    return 5;
#endif
}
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
            QThread::msleep(CostlyCallMs());
            Yield();
            QVERIFY2(ran, qPrintable(QStringLiteral("no pass after costly call %1").arg(costly)));
        }
    }
};

TRAWLIX_TEST_MAIN(TestYield)
#include "test_yield.moc"
