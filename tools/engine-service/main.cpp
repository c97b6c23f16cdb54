// The local engine service: answers the five engines' requests from Debian's package catalogue.
#include "CatalogueIndex.h"
#include "EngineResponder.h"
#include "EngineSearch.h"
#include "EngineSettings.h"
#include "IndexKeeper.h"
#include "ServiceDaemon.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <xapian.h>

namespace {
int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // write() is among the few calls allowed inside a signal handler; quitting is left to the
    // notifier, which wakes the event loop for the byte.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// Ends the event loop cleanly on SIGINT and SIGTERM.
void QuitOnSignals(QCoreApplication &app)
{
    // Without a pipe no handler is installed, and both signals keep their default action of ending
    // the process.
    if (::pipe(g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// Every open connection takes a file descriptor: allow as many as the system lets this process have.
void AllowManyConnections()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // The new soft limit is the hard limit or 4096, whichever is lower: a hard limit of 524288
        // gives 4096, one of 2048 gives 2048.
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? 4096 : qMin<rlim_t>(limit.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Each connection is a file descriptor; some are kept for the index and the rest of the process.
unsigned ConnectionLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1000;
    const rlim_t spare = 64;
    // 4096 descriptors leave 4032, capped at 1000; 256 leave 192; 128 or fewer give the floor of
    // 16.
    return unsigned(qBound<rlim_t>(16, limit.rlim_cur > 2 * spare ? limit.rlim_cur - spare : 16, 1000));
}

// The keeper hands this to its indexing thread too; stdio locks the stream for each call, so a
// line goes out whole.
void Say(const QByteArray &text)
{
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}
} // namespace

// Each stage needs the one before: options are checked, the keeper finds an index, the responder
// opens it, the daemon listens, and only then are the engines file and the announcing line
// written. Bad options return 2, a start that fails returns 1, and a normal end returns the event
// loop's code.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trawlix-engines"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Answers Trawlix's five engines (AltaVista, Excite, Infoseek, Lycos, Magellan) over HTTP on 127.0.0.1\n"
        "from Debian's package catalogue. Prints \"Listening on 127.0.0.1:PORT ...\" as its first line on\n"
        "standard output once it answers, and what takes time on standard error. Ends on SIGTERM or SIGINT."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0, the default: a free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption results(QStringLiteral("results"),
                                     QStringLiteral("Results per engine, at most %1 (0, the default: each engine's own number).")
                                         .arg(kMaxResults),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("Index this catalogue file (apt-cache dumpavail's format) instead "
                                                      "of the machine's catalogue."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption index(QStringLiteral("index"),
                                   QStringLiteral("Keep the search index in this folder (default: %1). It is built on "
                                                  "the first start and again when the catalogue changes.")
                                       .arg(QDir::toNativeSeparators(
                                           QStandardPaths::writableLocation(QStandardPaths::CacheLocation))),
                                   QStringLiteral("DIR"));
    const QCommandLineOption enginesFile(QStringLiteral("engines-file"),
                                         QStringLiteral("Once listening, write this file naming this service as every "
                                                        "engine's host (Trawlix reads it as local-engines.conf in its "
                                                        "program folder, for the engines you set no host for)."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption idle(QStringLiteral("idle-timeout"),
                                  QStringLiteral("Let a connection go after this many seconds without a byte either way "
                                                 "(default 10)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption head(QStringLiteral("head-timeout"),
                                  QStringLiteral("Let a connection go when its request's head is not whole this many "
                                                 "seconds after it connected (default 10)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption connections(QStringLiteral("connections"),
                                         QStringLiteral("Keep at most this many connections open (default and most: "
                                                        "1000, or fewer when the system allows fewer files); a new one "
                                                        "beyond lets the oldest go whose request is still coming."),
                                         QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption recheck(QStringLiteral("recheck"),
                                     QStringLiteral("Look at the catalogue this often and, when it changed, index it "
                                                    "anew while the old index answers (default 60; 0: never)."),
                                     QStringLiteral("SECONDS"), QStringLiteral("60"));
    parser.addOptions({port, results, catalogue, index, enginesFile, idle, head, connections, recheck});
    parser.process(app);

    // A failed conversion yields 0, which is a valid value for some options, so the flags tell "0"
    // from text that is no number.
    bool portOk = false, resultsOk = false, idleOk = false, headOk = false, connectionsOk = false, recheckOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    const int resultsNumber = parser.value(results).toInt(&resultsOk);
    const int idleSeconds = parser.value(idle).toInt(&idleOk);
    const int headSeconds = parser.value(head).toInt(&headOk);
    const int connectionCount = parser.value(connections).toInt(&connectionsOk);
    const int recheckSeconds = parser.value(recheck).toInt(&recheckOk);
    // The upper bound on the port matters for the later cast to 16 bits, where 70000 would become
    // 4464; a negative port already fails in toUInt.
    if (!portOk || portNumber > 65535 || !resultsOk || resultsNumber < 0 || resultsNumber > kMaxResults || !idleOk
        || idleSeconds < 1 || idleSeconds > 3600 || !headOk || headSeconds < 1 || headSeconds > 3600 || !connectionsOk
        || connectionCount < 1 || connectionCount > 1000 || !recheckOk || recheckSeconds < 0 || recheckSeconds > 86400) {
        Say("--port takes 0 to 65535, --results 0 to " + QByteArray::number(kMaxResults)
            + ", --idle-timeout and --head-timeout 1 to 3600, --connections 1 to 1000, --recheck 0 to 86400.");
        return 2;
    }

    const QString indexRoot = parser.isSet(index) ? parser.value(index)
                                                  : QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Declared before the responder and the server, the keeper outlives both; on an early return
    // its destructor cancels and joins an indexing under way.
    IndexKeeper keeper(indexRoot, parser.value(catalogue), Say);
    QString error;
    // With no index on disk this builds one before returning, so nothing listens until there is
    // something to answer from.
    const std::optional<IndexInfo> found = keeper.Start(&error);
    if (!found) {
        Say(error.toLocal8Bit());
        return 1;
    }

    // Comes before ConnectionLimit() is read for the daemon, which would otherwise work from the
    // old limit.
    AllowManyConnections();
    const int threads = qMax(2, QThread::idealThreadCount());
    std::unique_ptr<EngineResponder> responder;
    try {
        responder = std::make_unique<EngineResponder>(found->path, resultsNumber, threads);
    } catch (const Xapian::Error &e) {
        Say("Cannot open the index in " + QFile::encodeName(found->path) + ": " + QByteArray::fromStdString(e.get_description()));
        return 1;
    }
    // The keeper emits this on the event loop, so UseIndex runs there while the daemon's threads
    // may be inside Respond. A new index that Xapian cannot open leaves the service running, as
    // the exception ends here.
    QObject::connect(&keeper, &IndexKeeper::IndexReady, &app, [&responder](const IndexInfo &ready) {
        try {
            responder->UseIndex(ready.path);
            Say("Answering from the new index: " + QByteArray::number(ready.packages) + " packages.");
        } catch (const Xapian::Error &e) {
            Say("Cannot open the new index in " + QFile::encodeName(ready.path) + ": "
                + QByteArray::fromStdString(e.get_description()) + " (still answering from the older index)");
        }
    });
    // The responder has the found index open by now. What a background indexing finishes before
    // app.exec() waits in the event queue until then.
    keeper.KeepInStep(recheckSeconds);
    // The daemon's threads call the lambda, which holds the responder by reference, so the
    // responder is declared first and outlives the server. The smaller of the two connection
    // limits counts: with 1000 allowed and --connections 200, the daemon gets 200.
    auto server = std::make_unique<ServiceDaemon>(
        [&responder](const QByteArray &method, const QByteArray &target) { return responder->Respond(method, target); },
        ServiceDaemon::Limits{threads, qMin(ConnectionLimit(), unsigned(connectionCount)), unsigned(idleSeconds),
                              unsigned(headSeconds)});
    if (!server->Listen(quint16(portNumber))) {
        Say("Cannot listen on 127.0.0.1:" + QByteArray::number(portNumber));
        return 1;
    }
    // Written only after Listen(), because with --port 0 the real port is known only then.
    if (parser.isSet(enginesFile)) {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server->Port());
        if (!WriteLocalEngines(parser.value(enginesFile), host, &error)) {
            Say("Cannot write " + QFile::encodeName(parser.value(enginesFile)) + ": " + error.toLocal8Bit());
            return 1;
        }
    }
    std::printf("Listening on 127.0.0.1:%u with %lld packages from %s\n", server->Port(), found->packages,
                found->source.constData());
    // Output to a pipe is buffered in blocks, so without the flush whoever waits for this line
    // might not see it while the service runs.
    std::fflush(stdout);
    QuitOnSignals(app);
    const int code = app.exec();
    server.reset(); // answers under way end first
    keeper.Stop();
    // Fifty waits of 10 ms give the indexing about half a second to notice the request. The
    // indexing thread itself clears what Busy() reads, so this can end although the event loop no
    // longer runs.
    for (int waited = 0; keeper.Busy() && waited < 50; ++waited)
        QThread::msleep(10);
    std::printf("Stopped.\n");
    std::fflush(stdout);
    // Returning would run the keeper's destructor, which waits for the thread however long it
    // takes. _Exit skips destructors and need not flush buffers, so the output is flushed above.
    if (keeper.Busy())
        std::_Exit(code); // an index half built is left for the next start to clear away
    return code;
}
