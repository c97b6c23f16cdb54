// Stands in for the program where a test needs it as a process of its own: installed in the program's place
// (started by the launcher) or as a second run beside the test. It answers commands read from standard input,
// one per line, each answer ending with a line "end":
//   hosts           each engine's host as the program finds it: "Excite=127.0.0.1:41234"
//   ask             asks each engine there, as a search for "probe" in any-word mode: "Excite 200" or the error
//   save SECONDS    saves the options as the window's "Save Settings as Default" does, with this time limit
//   load            the saved time limit
//   env NAME        the value of an environment variable, as every program this one starts would see it
// Options: --program-dir DIR (default: the folder of the executable).
#include "base/engines/EngineRequests.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/SavedOptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {
QString Ask(QNetworkAccessManager &network, int engine)
{
    const auto url = RequestUrl(
        EngineRequestTable()[size_t(engine)], [](SearchMode mode) { return mode == SearchMode::Any; }, 0,
        EngineHost(engine), QStringLiteral("probe"));
    if (!url)
        return QStringLiteral("no request");
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(*url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const QString answer = !reply->isFinished() ? QStringLiteral("no answer")
        : reply->error() == QNetworkReply::NoError
        ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString()
        : reply->errorString();
    reply->abort();
    reply->deleteLater();
    return answer;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype dirAt = arguments.indexOf(QStringLiteral("--program-dir"));
    if (dirAt > 0 && dirAt + 1 < arguments.size())
        SetProgramDir(arguments[dirAt + 1]);
    QNetworkAccessManager network;
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        for (int engine = 0; engine < EngineCount && (command == QLatin1String("hosts") || command == QLatin1String("ask"));
             ++engine) {
            const QString name = QLatin1String(EngineRequestTable()[size_t(engine)].name);
            if (command == QLatin1String("hosts"))
                out << name << '=' << EngineHost(engine) << '\n';
            else
                out << name << ' ' << Ask(network, engine) << '\n';
        }
        if (command == QLatin1String("save"))
            out << (SaveOptions(false, argument, {true, true, true, true, true}, 0, 0) ? "saved" : "failed") << '\n';
        else if (command == QLatin1String("load"))
            out << LoadSavedOptions().timeLimit << '\n';
        else if (command == QLatin1String("env"))
            out << qEnvironmentVariable(argument.toLocal8Bit().constData(), QStringLiteral("<unset>")) << '\n';
        out << "end\n";
        out.flush();
    }
    return 0;
}
