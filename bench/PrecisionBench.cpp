// Precision at 10 of the local engines on everyday queries, judged by hand, against apt-cache and axi-cache.
// Run by hand:
//   build/bench/trawlix_precision [--host 127.0.0.1:PORT] [--show] [JUDGMENTS]
// JUDGMENTS (default bench/precision-judgments.txt) holds one query a line, "query: relevant packages": every
// package listed is one a person typing the query wants; any other counts as not relevant. Without --host it
// starts the service (TRAWLIX_ENGINES, or this build's) on the machine's catalogue. --show prints every list,
// with the packages not judged relevant marked "-".
#include "ServiceBench.h"

#include "base/engines/EngineRequests.h"
#include "base/results/AnswerScan.h"
#include "base/results/ExtractionText.h"
#include "base/files/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {
// Sends one GET and returns the raw answer, status line and headers included. A connection not
// made within 5 seconds gives an empty answer.
QByteArray Get(const QString &host, const QByteArray &target)
{
    QTcpSocket socket;
    socket.connectToHost(host.section(QLatin1Char(':'), 0, 0), quint16(host.section(QLatin1Char(':'), 1).toUInt()));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answer;
    // The wait fails when the peer closes the connection or sends nothing for 10 seconds; either
    // ends the answer.
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer;
}

// One result, cut down to what the merge compares (the address) and what the judgments list (the
// name).
struct Found {
    QByteArray url;
    QByteArray name; // from the title, "name - summary"
};

// Asks one engine for its first results in one search mode and reads them with the program's own
// request and answer code, so the order is the engine's. Without a request address the list is
// empty.
QList<Found> EngineAnswer(const QString &host, int engine, SearchMode mode, const QString &query)
{
    // Spaces are spared from the percent encoding and then become plus signs, while a plus typed
    // in the query is already %2B and stays distinct: "image editor" is sent as "image+editor".
    const std::optional<QString> url = RequestUrl(EngineRequestTable()[engine], [mode](SearchMode m) { return m == mode; }, 0,
                                                  host, QString::fromLatin1(QUrl::toPercentEncoding(query, " ").replace(' ', '+')));
    QList<Found> found;
    if (!url)
        return found;
    const QByteArray page = Get(host, url->mid(QStringLiteral("http://").size() + host.size()).toLatin1());
    // A title such as "gimp - image editor" gives the name "gimp", its first word.
    ScanAnswerText(ExtractionText(SplitLines(page).join()), AnswerReadingTable()[engine], [] { return Collection::WebPages; },
                   [&](ResultEntry &e) { found << Found{e.Url, e.Title.split(' ').first()}; });
    return found;
}

// The client's results page: the engines in its order, an address left out when an earlier one holds it.
QList<QByteArray> Merged(const QList<QList<Found>> &perEngine)
{
    QList<QByteArray> names;
    QByteArray seen;
    for (const int engine : kResultsOrder) {
        for (const Found &f : perEngine[engine]) {
            if (seen.contains(f.url))
                continue;
            // The newline keeps a match from running from the end of one address into the next.
            seen += f.url + '\n';
            names << f.name;
        }
    }
    return names;
}

// A comparison tool's names, or nothing when it could not answer (not installed, or without an index of its own):
// such a column reads "n/a", never a precision of 0.
std::optional<QList<QByteArray>> Lines(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // False also covers a program that could not be started or ran past two minutes; a crash or a
    // nonzero exit code gives no list either.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    QList<QByteArray> names;
    // "name - summary" (apt-cache), "95% name - summary" (axi-cache)
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.contains(" - "))
            continue;
        const QList<QByteArray> words = line.split(' ');
        // "95% gimp - editor" splits into "95%", "gimp" and so on, so the second word is the name;
        // without a percentage it is the first.
        names << (words.first().endsWith('%') ? words.value(1) : words.first());
    }
    return names;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool show = args.removeAll(QStringLiteral("--show")) > 0;
    QString host;
    // The option and its value are both taken out, so that the judgments path, if given, is the
    // first argument left.
    if (const qsizetype at = args.indexOf(QStringLiteral("--host")); at >= 0 && at + 1 < args.size()) {
        host = args[at + 1];
        args.remove(at, 2);
    }
    const QString judgmentsPath = args.value(0, QStringLiteral(TRAWLIX_SOURCE_DIR "/bench/precision-judgments.txt"));
    QFile judgmentsFile(judgmentsPath);
    if (!judgmentsFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read %s\n", qPrintable(judgmentsPath));
        return 2;
    }
    QList<QPair<QString, QSet<QByteArray>>> judged;
    for (const QByteArray &line : judgmentsFile.readAll().split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#') || !line.contains(':'))
            continue;
        const qsizetype colon = line.indexOf(':');
        // Runs of spaces collapse before the split, so they make no empty names: "image editor:
        // gimp  krita" gives the query "image editor" and the set gimp, krita.
        const QList<QByteArray> relevant = line.mid(colon + 1).simplified().split(' ');
        judged << qMakePair(QString::fromUtf8(line.left(colon).trimmed()), QSet<QByteArray>(relevant.begin(), relevant.end()));
    }
    QProcess service;
    if (host.isEmpty()) {
        service.start(EnginesBinary(), {QStringLiteral("--results"), QStringLiteral("10")});
        // Waits up to ten minutes for the service's first output; the port is the first run of
        // digits after a colon in that line.
        service.waitForReadyRead(600000);
        host = QStringLiteral("127.0.0.1:")
            + QRegularExpression(QStringLiteral(":(\\d+)")).match(QString::fromLatin1(service.readLine())).captured(1);
    }

    // The columns' order is shared by index with totals, answered and each query's lists; a column
    // added or moved here must change in the lists too.
    const QStringList systems = {QStringLiteral("merged any"), QStringLiteral("merged all"), QStringLiteral("AltaVista"),
                                 QStringLiteral("Excite"),     QStringLiteral("Infoseek"),   QStringLiteral("Lycos"),
                                 QStringLiteral("Magellan"),   QStringLiteral("apt-cache"),  QStringLiteral("axi-cache")};
    QList<double> totals(systems.size(), 0.0);
    QList<int> answered(systems.size(), 0);
    std::printf("| %-20s |", "query");
    for (const QString &s : systems)
        std::printf(" %10s |", qPrintable(s));
    std::printf("\n");
    for (const auto &[query, relevant] : judged) {
        QList<QList<Found>> any, all;
        // Both modes are fetched for the two merged columns; the single engines' columns use the
        // Any answers alone.
        for (int engine = 0; engine < 5; ++engine) {
            any << EngineAnswer(host, engine, SearchMode::Any, query);
            all << EngineAnswer(host, engine, SearchMode::All, query);
        }
        QList<std::optional<QList<QByteArray>>> lists = {Merged(any), Merged(all)};
        for (int engine = 0; engine < 5; ++engine) {
            QList<QByteArray> names;
            for (const Found &f : any[engine])
                names << f.name;
            lists << names;
        }
        const QStringList words = query.split(QLatin1Char(' '));
        lists << Lines(QStringLiteral("apt-cache"), QStringList{QStringLiteral("search")} + words);
        lists << Lines(QStringLiteral("axi-cache"), QStringList{QStringLiteral("search")} + words);
        std::printf("| %-20s |", qPrintable(query));
        for (int s = 0; s < systems.size(); ++s) {
            // A tool without an answer adds to neither its total nor its count, so its mean covers
            // only the queries it answered.
            if (!lists[s]) {
                std::printf(" %10s |", "n/a");
                continue;
            }
            int hits = 0;
            for (const QByteArray &name : lists[s]->mid(0, 10))
                hits += relevant.contains(name) ? 1 : 0;
            // The divisor stays 10 for a shorter list as well: 4 relevant names among 6 score 0.4,
            // and an empty list scores 0.
            totals[s] += hits / 10.0;
            ++answered[s];
            std::printf(" %10.1f |", hits / 10.0);
        }
        std::printf("\n");
        if (show) {
            for (int s = 0; s < systems.size(); ++s) {
                std::printf("    %s:", qPrintable(systems[s]));
                for (const QByteArray &name : lists[s].value_or(QList<QByteArray>()).mid(0, 10))
                    std::printf(" %s%s", relevant.contains(name) ? "" : "-", name.constData());
                std::printf("\n");
            }
        }
    }
    std::printf("| %-20s |", "mean precision at 10");
    for (int s = 0; s < systems.size(); ++s) {
        // Keeps a column that never answered from dividing by zero.
        if (answered[s] == 0)
            std::printf(" %10s |", "n/a");
        else
            std::printf(" %10.3f |", totals[s] / answered[s]);
    }
    std::printf("\n");
    // With --host no process was started here, so the service at that address is left running.
    if (service.state() != QProcess::NotRunning) {
        service.terminate();
        service.waitForFinished(5000);
    }
    return 0;
}
