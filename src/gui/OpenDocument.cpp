#include "gui/OpenDocument.h"

#ifdef Q_OS_WIN
#include <QDesktopServices>
#include <QUrl>
#else
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#endif

#include <memory>
#include <utility>

namespace {
std::function<bool(const QString &)> g_opener;

#ifndef Q_OS_WIN
// The desktop's opener, run as a process of its own so that its exit status is heard: Qt's own call on this
// platform only starts it. It gets this program's environment, which is the user's own.
void RunOpener(const QString &path, QObject *context, std::function<void(bool)> answered,
               std::chrono::milliseconds bound)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        answered(false);
        return;
    }
    // The first of exit, failure and bound answers; the others find nothing left to answer.
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(answered));
    const auto answer = [pending](bool shown) {
        if (std::function<void(bool)> once = std::exchange(*pending, {}))
            once(shown);
    };
    auto *process = new QProcess(context);
    process->setProgram(opener);
    process->setArguments({path});
    // The browser's messages go where this program's go; nothing is left unread in a pipe that could fill.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        answer(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a lost pipe ends in finished
        process->deleteLater();
        answer(false);
    });
    QTimer::singleShot(bound, process, [answer] { answer(true); });
    process->start();
}
#endif
} // namespace

void OpenDocument(const QString &path, QObject *context, std::function<void(bool shown)> answered,
                  std::chrono::milliseconds bound)
{
    if (g_opener) {
        answered(g_opener(path));
        return;
    }
#ifdef Q_OS_WIN
    // The shell answers at once whether a program took the document.
    Q_UNUSED(context);
    Q_UNUSED(bound);
    answered(QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
#else
    RunOpener(path, context, std::move(answered), bound);
#endif
}

std::function<bool(const QString &)> SetDocumentOpener(std::function<bool(const QString &)> opener)
{
    return std::exchange(g_opener, std::move(opener));
}
