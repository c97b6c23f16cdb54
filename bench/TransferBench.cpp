// Whole searches against loopback servers that misbehave: one engine sending header lines forever beside four
// good ones, the search after it, five answers full of count markers, and Exit in the middle of their count.
// The servers run on threads of their own, so the program's event loop carries only the program's work.
#include "bench/TransferBench.h"
#include "BenchTable.h"
#include "ProcessMemory.h"

#include "AnswerPages.h"
#include "base/run/EngineTransfers.h"
#include "base/engines/HttpRetriever.h"
#include "base/files/ProgramDir.h"
#include "base/state/AnswerReadingTable.h"
#include "base/state/EngineRequestTable.h"
#include "base/persistence/SettingsStore.h"
#include "base/run/SearchRun.h"
#include "base/state/SearchState.h"
#include "gui/Form1.h"
#include "gui/OpenDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool SendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// A blocking HTTP server on 127.0.0.1, one thread per connection. Answers with the page chosen by the request's
// path, or, when `endless` is set, with a status line and then header lines until the client goes away.
class LoopbackServer {
public:
    explicit LoopbackServer(bool endless) : m_endless(endless)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 64);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Accept(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
        while (m_open.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The page served for targets that begin with `prefix`.
    void page(const QByteArray &prefix, const QByteArray &body) { m_pages.emplace_back(prefix, body); }
    int requests() const { return m_requests.load(); }

private:
    void Accept()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++m_open;
            std::thread([this, fd] {
                // The engines run at the lowest priority: on a busy machine they take no time from the program.
                setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
                Serve(fd);
                ::close(fd);
                --m_open;
            }).detach();
        }
    }
    void Serve(int fd)
    {
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
        }
        ++m_requests;
        const QByteArray target = request.mid(4, request.indexOf(' ', 4) - 4);
        if (m_endless) {
            const QByteArray line = "X-Filler: " + QByteArray(1000, 'h') + "\r\n";
            if (!SendAll(fd, "HTTP/1.1 200 OK\r\n", 17))
                return;
            while (!m_stop && SendAll(fd, line.constData(), size_t(line.size()))) {
            }
            return;
        }
        QByteArray body = "<html>no such page</html>";
        for (const auto &[prefix, page] : m_pages) {
            if (target.startsWith(prefix))
                body = page;
        }
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        SendAll(fd, head.constData(), size_t(head.size())) && SendAll(fd, body.constData(), size_t(body.size()));
        ::shutdown(fd, SHUT_WR);
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

    bool m_endless;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_open{0};
    std::atomic<int> m_requests{0};
    std::vector<std::pair<QByteArray, QByteArray>> m_pages;
    std::thread m_thread;
};

// The start of each engine's request path, in the order of the engine table.
const char *const kPathStarts[] = {"/cgi-bin/query", "/search.gw", "/Titles", "/cgi-bin/pursuit", "/searcher.cgi"};

QByteArray ResultsPageOf(int engine, int results)
{
    QList<AnswerResult> list;
    for (int n = 0; n < results; ++n)
        list << AnswerResult{"http://host" + QByteArray::number(engine) + ".example/page/" + QByteArray::number(n),
                             "A result title number " + QByteArray::number(n), "Words that describe the page.", 50};
    return AnswerPage(engine, false, list);
}

struct SearchFigures {
    double toPageMs = -1;     // Find It! to the hand-off; -1 when the page never came
    double countedMs = -1;    // Find It! to the last engine counted
    double peakMiB = 0;
    double stretchMs = 0;      // the whole search
    double countStretchMs = 0; // until every engine was counted: the transfers and the counts
    int requests = 0;
};

class Bench {
public:
    Bench()
    {
        m_form = std::make_unique<Form1>();
        m_form->Load();
        m_run = m_form->findChild<SearchRun *>(QStringLiteral("searchRun"));
        m_form->findChild<QLineEdit *>(QStringLiteral("txtMax"))->setText(QStringLiteral("20"));
        m_form->findChild<QRadioButton *>(QStringLiteral("optAny"))->setChecked(true);
        m_previousOpener = SetDocumentOpener([this](const QString &) {
            m_openedAt = m_clock.nsecsElapsed();
            return true;
        });
        m_clock.start();
    }

    // The opener writes into this object: the one before it is put back before this object goes.
    ~Bench() { SetDocumentOpener(std::move(m_previousOpener)); }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    void Hosts(const QString &first, const QString &others)
    {
        for (int engine = 0; engine < EngineCount; ++engine)
            SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"),
                                 QLatin1String(EngineRequestTable()[size_t(engine)].name), engine == 0 ? first : others);
    }

    bool AllCounted() const { return m_form->State().AllAnswered(); }

    // One search from Find It! until the page is handed off or the window is idle again, within `deadlineMs`.
    SearchFigures Search(int deadlineMs)
    {
        SearchFigures figures;
        m_form->findChild<QComboBox *>(QStringLiteral("cboSearch"))->setEditText(QStringLiteral("library"));
        auto *find = m_form->findChild<QPushButton *>(QStringLiteral("cmdFind"));
        m_openedAt = 0;
        ResetPeak();
        // A 1 ms heartbeat: the longest gap between its beats is the longest time the event loop was held, in
        // a handler or between two passes of a yielding loop.
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        qint64 lastBeat = m_clock.nsecsElapsed(), longestGap = 0;
        qint64 start = 0;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = m_clock.nsecsElapsed();
            longestGap = qMax(longestGap, now - lastBeat);
            lastBeat = now;
            // Seen at the first beat after the last count, before the poll can start the results build.
            if (figures.countedMs < 0 && AllCounted()) {
                figures.countedMs = (now - start) / 1e6;
                figures.countStretchMs = longestGap / 1e6;
            }
        });
        heartbeat.start(1);
        start = m_clock.nsecsElapsed();
        find->click();
        while (m_openedAt == 0 && !find->isEnabled() && m_clock.nsecsElapsed() - start < deadlineMs * 1'000'000LL) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        if (m_openedAt)
            figures.toPageMs = (m_openedAt - start) / 1e6;
        figures.peakMiB = StatusMiB("VmHWM");
        figures.stretchMs = longestGap / 1e6;
        // A search cut off by the deadline is stopped, so that the next one starts from idle.
        if (!find->isEnabled()) {
            m_form->State().TimeLeft = 0;
            m_run->CountDown();
        }
        return figures;
    }

    // Exit right after the first engine's answer is in, while the answers are being counted: the time from the
    // close to the moment the event loop has control again.
    double ExitWhileCounting(int deadlineMs)
    {
        m_form->findChild<QComboBox *>(QStringLiteral("cboSearch"))->setEditText(QStringLiteral("library"));
        qint64 closedAt = 0;
        for (int engine = 0; engine < EngineCount; ++engine) {
            auto *http = m_form->findChild<HttpRetriever *>(RetrieverName(engine));
            QObject::connect(http, &HttpRetriever::ActivityReport, m_form.get(), [&] {
                if (closedAt == 0) {
                    closedAt = -1;
                    // Inside the count that this end report starts.
                    QTimer::singleShot(0, m_form.get(), [&] {
                        closedAt = m_clock.nsecsElapsed();
                        m_form->close();
                    });
                }
            });
        }
        const qint64 start = m_clock.nsecsElapsed();
        m_form->findChild<QPushButton *>(QStringLiteral("cmdFind"))->click();
        while (closedAt <= 0 && m_clock.nsecsElapsed() - start < deadlineMs * 1'000'000LL)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return closedAt > 0 ? (m_clock.nsecsElapsed() - closedAt) / 1e6 : -1;
    }

private:
    std::unique_ptr<Form1> m_form;
    SearchRun *m_run = nullptr;
    QElapsedTimer m_clock;
    qint64 m_openedAt = 0;
    std::function<bool(const QString &)> m_previousOpener;
};

void Report(const QByteArray &name, const SearchFigures &f, const char *timeAim)
{
    Row(name + ": Find It! to the page", f.toPageMs, "ms", timeAim);
    Row(name + ": Find It! to every engine counted", f.countedMs, "ms");
    Row(name + ": peak memory", f.peakMiB, "MiB", "under 300 MB");
    Row(name + ": longest event-loop gap, transfers and counts", f.countStretchMs, "ms", "under 50 ms");
    Row(name + ": longest event-loop gap, whole search", f.stretchMs, "ms", "under 50 ms");
}
} // namespace

bool RunTransferBench(const QStringList &arguments)
{
    constexpr qsizetype kCap = 8 * 1024 * 1024;
    LoopbackServer good(false);
    LoopbackServer endless(true);
    for (int engine = 0; engine < EngineCount; ++engine)
        good.page(kPathStarts[engine], ResultsPageOf(engine, 100));
    {
        Bench bench;
        bench.Hosts(endless.host(), good.host());
        const SearchFigures first = bench.Search(30000);
        Report("endless headers beside four good engines", first, "under 3 s");
        // The next search, all five engines good: its requests go out and its page comes.
        bench.Hosts(good.host(), good.host());
        const int before = good.requests();
        const SearchFigures next = bench.Search(30000);
        Report("the search after it, five good engines", next, "under 3 s");
        Row("the search after it: requests that reached the engines", good.requests() - before, "", "5");
    }
    LoopbackServer markers(false);
    for (int engine = 0; engine < EngineCount; ++engine) {
        const QByteArray marker(AnswerReadingTable()[size_t(engine)].counting.markerWeb);
        markers.page(kPathStarts[engine], marker.repeated(kCap / marker.size()));
    }
    {
        Bench bench;
        bench.Hosts(markers.host(), markers.host());
        Report("five 8 MiB pages of count markers", bench.Search(60000), "");
    }
    {
        Bench bench;
        bench.Hosts(markers.host(), markers.host());
        Row("count markers: Exit during the count, to control back", bench.ExitWhileCounting(60000), "ms",
            "under 1 s");
    }
    QFile::remove(ProgramPath(QStringLiteral("\\queries\\result.htm")));
    return arguments.contains(QStringLiteral("--transfers"));
}
