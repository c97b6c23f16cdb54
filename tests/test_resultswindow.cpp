// The results build's own windows: the progress window as the user sees it, a menu left open when the build
// starts, and the hand-off through the desktop's opener.
#include "support/WindowSupport.h"

#include "ResultsPageFixture.h"
#include "base/core/Yield.h"
#include "gui/OpenDocument.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

using namespace TestSupport;

namespace {
// A fake xdg-open, alone on PATH while it lives (none at all for an empty script): it notes the document it was
// given, then runs `script`. The recording opener of the window tests is set aside meanwhile.
class FakeOpener {
public:
    explicit FakeOpener(const QByteArray &script)
        : m_path(qgetenv("PATH")), m_recorder(SetDocumentOpener({}))
    {
        if (!script.isEmpty()) {
            QFile file(m_dir.filePath(QStringLiteral("xdg-open")));
            const QByteArray body = "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(m_dir.filePath(QStringLiteral("given")))
                + "\"\n" + script + "\n";
            if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
                qFatal("the fake opener could not be written");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~FakeOpener()
    {
        qputenv("PATH", m_path);
        SetDocumentOpener(std::move(m_recorder));
    }
    QString given() const
    {
        QFile file(m_dir.filePath(QStringLiteral("given")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    std::function<bool(const QString &)> m_recorder;
};
} // namespace

class TestResultsWindow : public ProgramTest {
    Q_OBJECT
    QString PagePath() const { return ResultsPageIn(*folder); }

private slots:
    void progressWindowStartsFreshAndFollowsTheGauge()
    {
        Window w;
        QList<AnswerResult> four;
        for (int i = 0; i < 4; ++i)
            four << AnswerResult{"http://r" + QByteArray::number(i) + "/", "T", "d", 1};
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, four));
        for (int build = 0; build < 2; ++build) {
            QStringList labels;
            FrmParse *seen = nullptr;
            SetYieldHook([&](long long) {
                if (FrmParse *p = w.ui.frmParse()) {
                    seen = p;
                    if (labels.isEmpty() || labels.last() != Find<QLabel>(p, "lblDone")->text())
                        labels << Find<QLabel>(p, "lblDone")->text();
                }
            });
            w.state.ResultsBuilding = false;
            w.state.PageClosed = false;
            w.state.ResultsProcessed = 0; // as Find It! leaves them
            QFile::remove(PagePath());
            w.state.LinkCount = 4;
            w.ui.results->BuildResults();
            SetYieldHook({});
            QVERIFY(seen);
            QCOMPARE(labels, (Strings({"0%", "25%", "50%", "75%", "100%"})));
            QVERIFY(!w.ui.frmParse());
        }
    }

    void buttonsDisabledBeforeTheFirstYield()
    {
        Window w;
        w.ui.cmdStop->setEnabled(true);
        w.ui.cmdAdd->setEnabled(true);
        bool checked = false;
        SetYieldHook([&](long long call) {
            if (call == 1) {
                checked = true;
                QVERIFY(!w.ui.cmdStop->isEnabled() && !w.ui.cmdFind->isEnabled()
                        && !w.ui.cmdAdd->isEnabled());
                QVERIFY(w.ui.frmParse() && w.ui.frmParse()->isVisible());
                QCOMPARE(w.ui.frmParse()->windowTitle(), QStringLiteral("Preparing results..."));
            }
        });
        w.state.LinkCount = 1;
        w.ui.results->BuildResults();
        QVERIFY(checked);
    }

    // The desktop's opener as the program runs it: its exit status is its answer, and an opener that is still
    // running at the bound has a browser showing the page (xdg-open waits for a browser it started). A fake
    // xdg-open on PATH stands in for it and notes the document it was given.
    void theOpenersAnswerIsHeard_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no opener on PATH
        QTest::addColumn<int>("boundMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a browser took the page") << QByteArray("exit 0") << 600000 << true;
        QTest::newRow("the browser refused to start (xdg-open's 4)") << QByteArray("exit 4") << 600000 << false;
        QTest::newRow("the opener crashed") << QByteArray("kill -KILL $$") << 600000 << false;
        QTest::newRow("no opener at all") << QByteArray() << 600000 << false;
        QTest::newRow("still running at the bound") << QByteArray("exec /bin/sleep 600") << 0 << true;
    }
    void theOpenersAnswerIsHeard()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, boundMs);
        QFETCH(bool, shown);
        FakeOpener opener(script);
        QObject context;
        std::optional<bool> answer;
        ::OpenDocument(PagePath(), &context, [&answer](bool s) { answer = s; }, std::chrono::milliseconds(boundMs));
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 600000));
        QCOMPARE(*answer, shown);
        if (!script.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return opener.given() == PagePath(); }, 600000));
    }

    // Through the window: Chromium refusing to run (xdg-open's exit status 4) brings up the box that names the
    // page, after the window went idle.
    void aBrowserThatDoesNotStartIsReported()
    {
        FakeOpener opener("exit 4");
        Window w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, {{"http://a/", "A", "d", 1}}));
        w.state.LinkCount = 1;
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.results->BuildResults();
        QVERIFY(w.ui.cmdFind->isEnabled());
        QVERIFY(!w.ui.frmParse());
        QVERIFY(QTest::qWaitFor([] { return !MessageBoxTesting::ShownBoxes().isEmpty(); }, 600000));
        const BoxRequest box = MessageBoxTesting::ShownBoxes().first();
        QVERIFY2(box.text.contains(QStringLiteral("could not be opened"))
                     && box.text.contains(QDir::toNativeSeparators(PagePath())),
                 qPrintable(box.text));
        QCOMPARE(box.icon, BoxIcon::Exclamation);
        QCOMPARE(opener.given(), PagePath());
    }

    // The File menu left open when the build starts stays open: the progress window does not take it away. Exit
    // chosen from it ends the build and hands nothing on; a menu closed without a choice lets the progress window
    // show, and the build goes on to the page.
    void exitFromAMenuOpenWhenTheBuildStarts_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("Exit chosen") << true;
        QTest::newRow("menu closed") << false;
    }
    void exitFromAMenuOpenWhenTheBuildStarts()
    {
        QFETCH(bool, exit);
        Window w;
        folder->writeProgramFile("\\Queries\\Lycos.htm", AnswerPage(Lycos, false, PlainResults(50)));
        w.state.LinkCount = 100;
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        auto *bar = Find<QMenuBar>(w.form.get(), "menuBar");
        auto *file = Find<QMenu>(w.form.get(), "mnuFile");
        bar->setActiveAction(file->menuAction());
        QVERIFY(QTest::qWaitFor([&] { return file->isVisible(); }, 600000));
        bool openDuringTheBuild = false;
        bool progressShownAfter = false;
        SetYieldHook([&](long long call) {
            if (call == 40)
                progressShownAfter = w.ui.frmParse() && w.ui.frmParse()->isVisible();
            if (call != 20)
                return;
            openDuringTheBuild = file->isVisible() && QApplication::activePopupWidget() == file;
            if (exit)
                w.ui.mnuExit->trigger();
            else
                file->close();
        });
        w.ui.results->BuildResults();
        SetYieldHook({});
        QVERIFY(openDuringTheBuild);
        QCOMPARE(OpenedDocuments().isEmpty(), exit);
        QCOMPARE(w.form->isVisible(), !exit);
        QCOMPARE(progressShownAfter, !exit);
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestResultsWindow)
#include "test_resultswindow.moc"
