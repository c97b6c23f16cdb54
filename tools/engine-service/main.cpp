// The local engine service: answers the five engines' requests from Debian's package catalogue.
//   trawlix-engines [--port N] [--results N] [--catalogue FILE] [--write-engines SETTINGS_FILE]
#include "EngineServer.h"
#include "PackageIndex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Ends the event loop cleanly on SIGINT and SIGTERM.
void QuitOnSignals(QCoreApplication &app)
{
    if (::pipe(g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Answers Trawlix's five engines from the package catalogue."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption results(QStringLiteral("results"),
                                     QStringLiteral("Results per engine (0: each engine's own number)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("Read this catalogue file instead of apt-cache dumpavail."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption writeEngines(QStringLiteral("write-engines"),
                                          QStringLiteral("Point the five engines of this settings file here."),
                                          QStringLiteral("FILE"));
    parser.addOptions({port, results, catalogue, writeEngines});
    parser.process(app);

    QByteArray source;
    QList<Package> index;
    if (parser.isSet(catalogue)) {
        QFile file(parser.value(catalogue));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(parser.value(catalogue)));
            return 2;
        }
        index = ParseCatalogue(file.readAll());
        source = "the file " + parser.value(catalogue).toLocal8Bit();
    } else {
        index = LoadCatalogue(&source);
    }

    EngineServer server(index, parser.value(results).toInt());
    if (!server.Listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    if (parser.isSet(writeEngines)) {
        QSettings settings(parser.value(writeEngines), QSettings::IniFormat);
        for (const char *engine : {"AltaVista", "Excite", "Infoseek", "Lycos", "Magellan"})
            settings.setValue(QStringLiteral("Engines/") + QLatin1String(engine),
                              QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        settings.sync();
    }
    std::printf("Listening on 127.0.0.1:%u with %lld packages from %s\n", server.Port(), qlonglong(index.size()),
                source.constData());
    std::fflush(stdout);
    QuitOnSignals(app);
    const int code = app.exec();
    std::printf("Stopped.\n");
    return code;
}
