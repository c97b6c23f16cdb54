// The real window and the real engine service, a separate process over loopback: type, Find It!, the page.
#include "support/EngineServiceProcess.h"
#include "support/TestHttpServer.h"
#include "support/WindowSupport.h"

#include "base/persistence/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

using namespace TestSupport;

namespace {
// One result as the finished page shows it. The number is the one printed beside the link, so it
// can run ahead of the entry's position in the list.
struct Entry {
    int number;
    QByteArray url;
    QByteArray engine;
};

// Reads the results back out of the page's HTML. Two patterns walk the page separately, one for
// numbers and links, one for engine names, and the nth match of each is joined into one entry.
// This holds only while every result prints both parts in the same order; a result lacking one
// would shift the pairs after it.
QList<Entry> Entries(const QByteArray &page)
{
    QList<Entry> entries;
    static const QRegularExpression dt(QStringLiteral("<DT>(\\d+)\\) <a href = \"([^\"]*)\">"));
    static const QRegularExpression engine(QStringLiteral("Engine: ([A-Za-z ]+)\\)</b></i><br>"));
    auto it = dt.globalMatch(QString::fromUtf8(page));
    auto eit = engine.globalMatch(QString::fromUtf8(page));
    // Stops at the shorter of the two sequences, so an unpaired match at the end is left out.
    while (it.hasNext() && eit.hasNext()) {
        const auto m = it.next();
        entries << Entry{m.captured(1).toInt(), m.captured(2).toUtf8(), eit.next().captured(1).toUtf8()};
    }
    return entries;
}
} // namespace

// Both tests take the same path: start the service, point the engines at it, search through the
// window's own controls, wait for a document to be opened, then read the page from disk.
class TestEndToEnd : public ProgramTest {
    Q_OBJECT

private slots:
    void searchAllFiveEngines_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("query");
        // A query whose words the small sample spreads over every field: each engine shows its own first five.
        QTest::newRow("bundled sample") << SourcePath(QStringLiteral("tools/engine-service/sample-catalogue.txt")) << "dog web music editor news";
        // An empty catalogue starts the service without arguments, and so without the limit of
        // five results.
        QTest::newRow("the machine's catalogue") << QString() << "web browser";
    }
    void searchAllFiveEngines()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, query);
        // Only the row without a catalogue file depends on apt-cache; the sample row runs
        // everywhere.
        if (catalogue.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("apt-cache")).isEmpty())
            QSKIP("apt-cache is missing: the machine's package catalogue cannot be read");
        EngineServiceProcess service(catalogue.isEmpty() ? QStringList{}
                                                          : QStringList{QStringLiteral("--catalogue"), catalogue,
                                                                        QStringLiteral("--results"), QStringLiteral("5")});
        QVERIFY2(service.started(), service.firstLine().constData());
        PointEnginesAt(service.host());
        Window w;
        Window &f = w;
        f.ui.optAny->setChecked(true);
        QTest::keyClicks(f.ui.cboSearch, query);
        QTest::mouseClick(f.ui.cmdFind, Qt::LeftButton);
        // The wait keeps the event loop running while the search proceeds. The page is read only
        // after a document was opened.
        QTRY_COMPARE_WITH_TIMEOUT(OpenedDocuments().size(), 1, 30000);

        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QVERIFY(page.contains("Search results 1-"));
        const QList<Entry> entries = Entries(page);
        // Also ensures that entries.last() below never meets an empty list.
        QVERIFY(entries.size() >= 10);
        QSet<QByteArray> engines, urls;
        int previous = 0;
        for (const Entry &e : entries) {
            // Starting from 0, the numbers 1, 2, 4 pass, while 1, 2, 2 fail.
            QVERIFY(e.number > previous); // numbered upward, with gaps where duplicates were dropped
            previous = e.number;
            engines.insert(e.engine);
            QVERIFY2(!urls.contains(e.url), e.url.constData());
            urls.insert(e.url);
        }
        QCOMPARE(engines.size(), 5);
        // Without a match the capture is empty and converts to 0, which the next check rejects.
        const int linkCount = QRegularExpression(QStringLiteral("Search results 1-(\\d+) for"))
                                  .match(QString::fromUtf8(page)).captured(1).toInt();
        // Dropped duplicates still count here: 25 links with 3 dropped leave 22 entries.
        QVERIFY(linkCount >= entries.size());
        // The table is closed exactly when the result numbered LinkCount was written.
        QCOMPARE(page.endsWith("</table>\r\n"), entries.last().number == linkCount);
        QCOMPARE(folder->read(QStringLiteral("searches")), query.toUtf8() + "\r\n");
        QVERIFY(f.ui.cmdFind->isEnabled());
        QCOMPARE(f.ui.cboSearch->itemText(0), query);
    }

    void oneEngineRefusesAndOneNeverAnswers()
    {
        EngineServiceProcess service({QStringLiteral("--catalogue"),
                                      SourcePath(QStringLiteral("tools/engine-service/sample-catalogue.txt")),
                                      QStringLiteral("--results"), QStringLiteral("5")});
        QVERIFY(service.started());
        TestHttpServer hanging;
        hanging.setDefault({TestHttpServer::Behaviour::Hang, 200, {}, {}});
        // This call comes first because the next two override it for one engine each.
        PointEnginesAt(service.host());
        PointEnginesAt(QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::RefusingPort()), {Excite});
        PointEnginesAt(hanging.host(), {AltaVista});
        Window w;
        Window &f = w;
        f.ui.txtMax->setText(QStringLiteral("2"));
        f.ui.optAny->setChecked(true);
        QTest::keyClicks(f.ui.cboSearch, QStringLiteral("dog web music editor news"));
        f.ui.cmdFind->click();
        // The refused engine counts as answered at once; the hanging one holds the search to its limit.
        QTRY_VERIFY_WITH_TIMEOUT(!w.state.Pending(Excite) && !w.state.Pending(Infoseek), 10000);
        // Shows that the wait above ended because two engines were done, not because the whole
        // search was over.
        QVERIFY(w.state.Pending(AltaVista));
        QTRY_COMPARE_WITH_TIMEOUT(OpenedDocuments().size(), 1, 15000);
        const QByteArray page = folder->read(QStringLiteral("Queries/result.htm"));
        QSet<QByteArray> engines;
        for (const Entry &e : Entries(page))
            engines.insert(e.engine);
        // An exact set: the three working engines must all appear, and neither failing one may.
        QCOMPARE(engines, (QSet<QByteArray>{"Infoseek", "Lycos", "Magellan"}));
        QVERIFY(f.ui.cmdFind->isEnabled());
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included below.
TRAWLIX_WINDOW_TEST_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
