// The engines' status lines and the counting of links in their answer pages.
#include "support/ScriptedWindow.h"
#include "support/TestSupport.h"

#include "AnswerPages.h"
#include "base/files/ProgramDir.h"
#include "base/core/Yield.h"

using namespace TestSupport;

namespace {
// The scores fall by one per result, so Results(7) runs from 90 down to 84. The numbered addresses
// and titles keep the entries distinct.
QList<AnswerResult> Results(int n)
{
    QList<AnswerResult> results;
    for (int i = 0; i < n; ++i)
        results << AnswerResult{"http://example.org/" + QByteArray::number(i), "Title " + QByteArray::number(i),
                                "Description " + QByteArray::number(i), 90 - i};
    return results;
}
} // namespace

// Most tests write an answer page into the test folder, build a ScriptedRun and drive its
// transfers object, either through CountLinks directly or through the report handlers. They then
// check the running total and pending flags in w.state and the texts held by w.window. The page
// has to be on disk before the call that counts it.
class TestCounting : public ProgramTest {
    Q_OBJECT

private slots:
    void countLinks_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::newRow("upper case counts") << QByteArray("<dt>") << QByteArray("<DT>a<dt>b<Dt>") << 3;
        QTest::newRow("split by CR LF") << QByteArray("<dt>") << QByteArray("<d\r\nt>") << 0;
        QTest::newRow("split by lone CR") << QByteArray("<dt>") << QByteArray("<d\rt>") << 0;
        QTest::newRow("lone LF is a character") << QByteArray("<dt>") << QByteArray("x\n<dt>\n<dt>") << 2;
        // The middle quote closes the first marker and opens the second, giving matches at offsets
        // 0 and 8. A scan that skipped past a whole match would find only one.
        QTest::newRow("overlapping article") << QByteArray("\"article\"") << QByteArray("\"article\"article\"") << 2;
        QTest::newRow("cut short at end of line") << QByteArray("<dt>") << QByteArray("<dt\r\n") << 0;
        QTest::newRow("empty file") << QByteArray("<dt>") << QByteArray() << 0;
        // Each group of four x becomes one marker, so 160000 bytes hold 40000 matches. Both the
        // line length and the count exceed the signed 16-bit range.
        QTest::newRow("one line past 32767 with more than 32767 matches")
            << QByteArray("<dt>") << QByteArray(40000 * 4, 'x').replace("xxxx", "<dt>") << 40000;
        // The file is read a piece of 64 KiB at a time: an occurrence across two pieces counts once.
        for (const int at : {65532, 65533, 65534, 65535, 65536, 131071}) {
            // The first piece ends at byte 65535. A marker at 65532 just fits in it, those at
            // 65533 to 65535 straddle the edge, and 65536 opens the second piece. 131071 straddles
            // the second edge, at 131072.
            QByteArray content(200000, 'x');
            content.replace(at, 4, "<DT>");
            QTest::addRow("marker at byte %d", at) << QByteArray("<dt>") << content << 1;
        }
        // The first match covers bytes 65530 to 65538 and crosses the edge at 65536. The second
        // starts on the shared quote at 65538.
        QTest::newRow("overlaps across a piece boundary")
            << QByteArray("\"article\"") << QByteArray(65530, 'x') + "\"article\"article\"" << 2;
    }
    void countLinks()
    {
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        SetYieldEveryCall(false); // the long line would be slow with an event pass at every position
        ScriptedRun w;
        folder->write(QStringLiteral("Queries/Excite.htm"), content);
        // A non-zero start shows that counting adds to the total instead of restarting it.
        w.state.LinkCount = 5;
        w.transfers->CountLinks(ProgramPath(QStringLiteral("\\Queries\\Excite.htm")), marker);
        // Restored before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the setting off for later tests.
        SetYieldEveryCall(true);
        QCOMPARE(w.state.LinkCount, qint64(5 + count));
        // With no match the label stays empty, even though the total is already 5.
        QCOMPARE(w.window.links, count ? QString::number(5 + count) : QString());
    }

    void label13FollowsEveryMatch()
    {
        ScriptedRun w;
        folder->write(QStringLiteral("Queries/Lycos.htm"), "<dt>a<dt>b<dt>");
        QStringList shown;
        // The hook samples the label at each yield and keeps a text only when it differs from the
        // last one. The expected list has no empty entry, so the match at position 0 must reach
        // the label before the first yield.
        SetYieldHook([&](long long) {
            const QString text = w.window.links;
            if (shown.isEmpty() || shown.last() != text)
                shown << text;
        });
        w.transfers->CountLinks(ProgramPath(QStringLiteral("\\Queries\\Lycos.htm")), "<dt>");
        QCOMPARE(shown, (Strings({"1", "2", "3"})));
    }

    void fixturePagesCountOneLinkPerResult_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("collection");
        for (int engine = 0; engine < EngineCount; ++engine)
            for (int collection : {0, 1})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(EngineRequestTable()[engine].name)).arg(collection)))
                    << engine << collection;
    }
    void fixturePagesCountOneLinkPerResult()
    {
        QFETCH(int, engine);
        QFETCH(int, collection);
        ScriptedRun w;
        const EngineRequestRow &row = EngineRequestTable()[engine];
        // Seven results must give seven links for each engine and both collection values, so the
        // page is built for the same collection that the window reports below.
        folder->writeProgramFile(row.answerFile, AnswerPage(engine, collection == 1, Results(7)));
        w.window.collection = collection;
        w.state.SetPending(engine, true);
        w.transfers->OnActivityReport(engine, 0);
        QCOMPARE(w.state.LinkCount, qint64(7));
        QVERIFY(!w.state.Pending(engine));
    }

    void phaseTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Codes 0 and 7 lie outside the known phases and must leave the initial text in place.
        QTest::newRow("0 ignored") << 0 << "Waiting.";
        QTest::newRow("1") << 1 << "Connecting...";
        QTest::newRow("2") << 2 << "Looking up host...";
        QTest::newRow("3") << 3 << "Host found...";
        QTest::newRow("4") << 4 << "Sending query...";
        QTest::newRow("5") << 5 << "Reading...";
        QTest::newRow("6") << 6 << "Finished.";
        QTest::newRow("7 ignored") << 7 << "Waiting.";
    }
    void phaseTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        ScriptedRun w;
        for (int engine = 0; engine < EngineCount; ++engine) {
            w.transfers->OnPhaseReport(engine, code);
            QCOMPARE(w.window.status[size_t(engine)], text);
        }
        // Once halted, further reports must not alter the text. The code sent is chosen to differ
        // from the row's own, 2 for row 1 and otherwise 1, since repeating the same phase would
        // look the same whether ignored or not.
        w.state.SearchHalted = true;
        w.transfers->OnPhaseReport(Lycos, code == 1 ? 2 : 1);
        QCOMPARE(w.window.status[Lycos], text);
    }

    // Neither a non-zero second argument nor an end report after a halt may count links or clear
    // the pending flag, although a page with two markers is ready.
    void endReportsThatChangeNothing()
    {
        ScriptedRun w;
        folder->write(QStringLiteral("Queries/Excite.htm"), "<dt><dt>");
        w.state.SetPending(Excite, true);
        w.transfers->OnActivityReport(Excite, 1);
        QVERIFY(w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0));
        w.state.SearchHalted = true; // after Stop
        w.transfers->OnActivityReport(Excite, 0);
        QVERIFY(w.state.Pending(Excite));
        QCOMPARE(w.state.LinkCount, qint64(0));
    }

    // With no page to read, the total stays at 3, yet the engine must not remain pending.
    void missingFileClearsTheFlag()
    {
        ScriptedRun w;
        w.state.SetPending(Magellan, true);
        w.state.LinkCount = 3;
        w.transfers->OnActivityReport(Magellan, 0);
        QVERIFY(!w.state.Pending(Magellan));
        QCOMPARE(w.state.LinkCount, qint64(3));
    }

    void infoseekPageWrittenUnderItsOtherName()
    {
        ScriptedRun w;
        // The same sequence appears once in lower case and once in upper case, giving two links.
        folder->write(QStringLiteral("Queries/InfoSeek.htm"), "x</a></b> &nbsp; <br>y</A></B> &NBSP; <BR>");
        w.state.SetPending(Infoseek, true);
        w.transfers->OnActivityReport(Infoseek, 0);
        QCOMPARE(w.state.LinkCount, qint64(2));
    }

    void collectionIsReadWhenCounting()
    {
        ScriptedRun w;
        // One page serves both settings: collection 0 finds one link in it and collection 1 finds
        // two, so the total goes from 1 to 3. No pending flag is set here, and counting happens
        // all the same.
        folder->write(QStringLiteral("Queries/AltaVista.htm"), "<dt><a href=x> mailto: mailto:");
        w.window.collection = 0;
        w.transfers->OnActivityReport(AltaVista, 0);
        QCOMPARE(w.state.LinkCount, qint64(1));
        w.window.collection = 1; // switched during the search
        w.transfers->OnActivityReport(AltaVista, 0);
        QCOMPARE(w.state.LinkCount, qint64(3));
    }

    void haltDuringCountStopsAtTheNextPosition()
    {
        ScriptedRun w;
        folder->write(QStringLiteral("Queries/Excite.htm"), "<dt><dt><dt><dt><dt><dt>");
        w.state.SetPending(Excite, true);
        // Halt once the second link is counted.
        SetYieldHook([&](long long) {
            // The halt is raised from inside the count, at a yield. Four of the six markers are
            // still unread then, so a total above 2 would mean the scan ran on.
            if (w.state.LinkCount == 2)
                w.state.SearchHalted = true;
        });
        w.transfers->OnActivityReport(Excite, 0);
        QCOMPARE(w.state.LinkCount, qint64(2));
        QVERIFY(!w.state.Pending(Excite)); // the handler still clears its flag
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
TRAWLIX_TEST_MAIN(TestCounting)
#include "test_counting.moc"
