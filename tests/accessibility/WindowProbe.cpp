// The main window as the program shows it, on a real display and with real message boxes, for a screen reader's
// view through AT-SPI. It keeps its settings and files in temporary folders and opens no document. Commands on
// standard input change what the window shows, as a search would; each is answered "ok" on standard output:
//   status N TEXT   the status line of engine N      time TEXT / links TEXT   the counters
//   box TEXT        a message box, shown after the answer    about   the About window
//   progress N      the progress window at N percent          no-engines   every engine unchecked
//   help NAME       F1 on the control NAME (enabled, on its tab, given the focus)
//   open            the hand-off: the progress window closes, the results page goes to the browser
#include "support/TestSupport.h"

#include "gui/ClassicLook.h"
#include "gui/ContextHelp.h"
#include "gui/EngineControls.h"
#include "gui/Form1.h"
#include "gui/MessageBox.h"
#include "gui/OpenDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
void Run(Form1 &form, const QString &line)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("status"))
        form.ShowStatus(rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1));
    else if (command == QLatin1String("time"))
        form.ShowTime(rest);
    else if (command == QLatin1String("links"))
        form.ShowLinks(rest);
    else if (command == QLatin1String("box"))
        QTimer::singleShot(0, &form, [&form, rest] { ShowMessage(&form, {rest}); });
    else if (command == QLatin1String("about"))
        form.findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    else if (command == QLatin1String("progress")) {
        form.OpenProgress();
        form.SetProgress(rest.toInt());
    } else if (command == QLatin1String("help") && form.findChild<QWidget *>(rest)) {
        auto *control = form.findChild<QWidget *>(rest);
        auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(tabs->widget(1)->isAncestorOf(control) ? 1 : 0);
        control->setEnabled(true);
        control->setFocus(Qt::TabFocusReason);
        ContextHelp::ShowFocusedTopic();
    } else if (command == QLatin1String("open")) {
        form.CloseProgress();
        form.OpenDocument(QStringLiteral("result.htm"), [](bool) {});
    } else if (command == QLatin1String("no-engines")) {
        for (const EngineControlNames &names : kEngineControls)
            form.findChild<QCheckBox *>(QLatin1String(names.checkBox))->setChecked(false);
    } else if (command == QLatin1String("quit"))
        QApplication::quit();
    std::printf("ok\n");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trawlix"));
    ApplyClassicLook();
    TestSupport::ProgramFolder folder;
    QFile::copy(TestSupport::SourcePath(QStringLiteral("help/search.hlp")), folder.path(QStringLiteral("search.hlp")));
    SetDocumentOpener([](const QString &) { return true; });

    Form1 form;
    form.Load();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            Run(form, QString::fromUtf8(pending.left(end)));
    });
    return app.exec();
}
