#include "ServiceBench.h"
#include "BenchTable.h"

#include "CatalogueIndex.h"
#include "EngineResponder.h"
#include "base/engines/EngineRequests.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// Plain blocking sockets, one thread per connection, so that no event loop takes part in the figures.
QByteArray Fetch(quint16 port, const QByteArray &target, int timeoutSec = 120)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    timeval limit{timeoutSec, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: bench.example\r\n\r\n";
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
            char buffer[65536];
            ssize_t n;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, n);
        }
    }
    ::close(fd);
    return answer;
}

// The five engines' "any of the words" targets for a query as the client encodes it ("web+browser").
QList<QByteArray> AnyWordTargets(const QByteArray &encodedQuery)
{
    QList<QByteArray> targets;
    for (const EngineRequestRow &row : EngineRequestTable()) {
        const std::optional<QString> url = RequestUrl(row, [](SearchMode m) { return m == SearchMode::Any; }, 0,
                                                      QStringLiteral("h"), QString::fromLatin1(encodedQuery));
        targets << url->mid(QStringLiteral("http://h").size()).toLatin1();
    }
    return targets;
}

struct LoadFigures {
    double perSecond = 0;
    int failed = 0;
};

// `connections` clients at once, each sending its share of `requests` one after another.
LoadFigures Load(quint16 port, const QList<QByteArray> &targets, int connections, int requests)
{
    std::atomic<int> failed{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&, c] {
            for (int i = c; i < requests; i += connections) {
                if (!Fetch(port, targets[i % targets.size()], 30).startsWith("HTTP/1.1 200 "))
                    ++failed;
            }
        });
    }
    for (std::thread &t : clients)
        t.join();
    return {requests / (wall.nsecsElapsed() / 1e9), failed.load()};
}

// The same searches as the service runs for each request, straight on the index it answers from, with no HTTP:
// `threads` searching at once, as the service's pool does, each its share of `requests`.
double DirectPerSecond(EngineResponder &responder, const QList<QByteArray> &targets, int threads, int requests)
{
    std::atomic<int> failed{0};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> searchers;
    for (int t = 0; t < threads; ++t) {
        searchers.emplace_back([&, t] {
            for (int i = t; i < requests; i += threads) {
                if (responder.Respond("GET", targets[i % targets.size()]).status != 200)
                    ++failed;
            }
        });
    }
    for (std::thread &t : searchers)
        t.join();
    return failed.load() == 0 ? requests / (wall.nsecsElapsed() / 1e9) : 0;
}

// The index the service started by the bench answers from: the machine's catalogue in its default folder.
QString ServiceIndexPath()
{
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                             .filePath(QStringLiteral("trawlix-engines"));
    QString error;
    const std::optional<IndexInfo> found = FindIndex(root, QString(), &error);
    return found ? found->path : QString();
}

qint64 FolderBytes(const QString &path)
{
    qint64 total = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Starts the service with its index in `indexDir` and returns the milliseconds until it listens (0: it did not).
double StartToListening(const QString &indexDir)
{
    QElapsedTimer started;
    started.start();
    QProcess service;
    service.start(EnginesBinary(), {QStringLiteral("--index"), indexDir});
    const bool listening = service.waitForReadyRead(300000) && service.readLine().startsWith("Listening");
    const double ms = started.nsecsElapsed() / 1e6;
    service.terminate();
    service.waitForFinished(5000);
    return listening ? ms : 0;
}

// A thousand distinct words that the catalogue's descriptions use: the hardest case for "any word".
QByteArray ThousandWords()
{
    QProcess apt;
    apt.start(QStringLiteral("apt-cache"), {QStringLiteral("dumpavail")});
    apt.waitForFinished(120000);
    QSet<QByteArray> seen;
    QByteArray query;
    for (const QByteArray &line : apt.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("Description: "))
            continue;
        for (const QByteArray &word : line.mid(13).toLower().split(' ')) {
            if (seen.size() < 1000 && word.size() > 2
                && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })
                && !seen.contains(word)) {
                seen.insert(word);
                query += (query.isEmpty() ? "" : "+") + word;
            }
        }
    }
    return query;
}
} // namespace

QString EnginesBinary()
{
    const QString other = qEnvironmentVariable("TRAWLIX_ENGINES");
    return other.isEmpty() ? QStringLiteral(TRAWLIX_ENGINES_BINARY) : other;
}

void ServiceRows(quint16 port)
{
    // A typical two-word query, as each of the five engines is asked it.
    const QList<QByteArray> typical = AnyWordTargets("image+editor");
    Fetch(port, typical[0]); // warm
    const int threads = qMax(2, QThread::idealThreadCount()); // the service's pool
    const QString indexPath = ServiceIndexPath();
    double direct = 0;
    if (!indexPath.isEmpty()) {
        EngineResponder responder(indexPath, 0, threads);
        DirectPerSecond(responder, typical, 1, 50); // warm
        Row("engine service: searches/s on the index, no HTTP, 1 thread", DirectPerSecond(responder, typical, 1, 1000),
            "/s", "");
        direct = DirectPerSecond(responder, typical, threads, 2000);
        Row("engine service: searches/s on the index, no HTTP, " + QByteArray::number(threads) + " threads", direct,
            "/s", "");
    }
    const LoadFigures one = Load(port, typical, 1, 1000);
    const LoadFigures ten = Load(port, typical, 10, 4000);
    Row("engine service: requests/s, typical query, 1 connection", one.perSecond, "/s", "");
    Row("engine service: requests/s, typical query, 10 connections", ten.perSecond, "/s", "1,000/s or more");
    Row("engine service: 10 connections over HTTP / the same on the index", direct > 0 ? ten.perSecond / direct : 0,
        "x", "0.5 or more");
    const LoadFigures crowd = Load(port, typical, 500, 2000);
    Row("engine service: failed requests at 1 and 10 connections", one.failed + ten.failed, "", "none");
    Row("engine service: failed of 2,000 requests, 500 connections", crowd.failed, "", "none");
    double longest = 0;
    for (const QByteArray &target : AnyWordTargets(ThousandWords())) {
        QElapsedTimer once;
        once.start();
        Fetch(port, target);
        longest = qMax(longest, once.nsecsElapsed() / 1e6);
    }
    Row("engine service: longest request, 1,000-word query", longest, "ms", "under 1 s");
    QTemporaryDir indexDir;
    Row("engine service: start to listening, index built anew", StartToListening(indexDir.path()), "ms", "");
    Row("engine service: start to listening, index on disk", StartToListening(indexDir.path()), "ms", "");
    Row("engine service: index size on disk", FolderBytes(indexDir.path()) / 1048576.0, "MiB", "");
}
