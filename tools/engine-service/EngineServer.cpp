/*
 * Serves one request per connection: the event loop accepts it and feeds what arrives to a reader,
 * a pool thread turns the finished or refused head into a whole response, and a queued call brings
 * that back to the event loop to be written, after which the connection closes. Sockets, timers
 * and the count of open connections belong to the event loop. The pool threads borrow index
 * handles from a free list guarded by m_freeLock, one for the length of a search.
 */
#include "EngineServer.h"

#include "EngineSearch.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>
#include <xapian.h>

namespace {
QByteArray Response(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray ShortPage(const QByteArray &text) { return "<html><body>" + text + "</body></html>\r\n"; }

// Each connection is a file descriptor; some are kept for the index and the rest of the process.
int ConnectionLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1000;
    const rlim_t spare = 64;
    // With 1024 descriptors the limit is 960, with 4096 it is capped at 1000, and with 100, not
    // above twice the spare, it is the floor of 16.
    return int(qBound<rlim_t>(16, limit.rlim_cur > 2 * spare ? limit.rlim_cur - spare : 16, 1000));
}
} // namespace

EngineServer::EngineServer(const QString &indexPath, int resultsPerEngine, int idleSeconds, QObject *parent)
    : QObject(parent), m_resultsPerEngine(resultsPerEngine), m_idleMs(idleSeconds * 1000), m_maxOpen(ConnectionLimit())
{
    // As many handles as threads, so a pool thread finds one free when it starts a search, unless
    // Respond is also called from outside the pool. Two at least, so that one slow search leaves
    // another thread.
    const int threads = qMax(2, QThread::idealThreadCount());
    for (int i = 0; i < threads; ++i) {
        m_databases.push_back(std::make_unique<Xapian::Database>(QFile::encodeName(indexPath).toStdString()));
        m_free.push_back(m_databases.back().get());
    }
    m_searches.setMaxThreadCount(threads);
    m_server.setListenBacklogSize(1024); // bursts of connections wait in the kernel rather than being refused
    connect(&m_server, &QTcpServer::newConnection, this, &EngineServer::OnConnection);
}

EngineServer::~EngineServer()
{
    // Searches not yet begun are dropped; one under way ends within its time limit.
    m_searches.clear();
    // A finished search may have queued its write to this object; with no event loop running here,
    // that call is dropped when the object goes.
    m_searches.waitForDone();
    // The connections go while this object is whole: closing one updates its count.
    qDeleteAll(m_server.findChildren<QTcpSocket *>());
}

bool EngineServer::Listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

Xapian::Database *EngineServer::TakeDatabase()
{
    QMutexLocker locker(&m_freeLock);
    while (m_free.empty())
        m_freeChanged.wait(&m_freeLock);
    Xapian::Database *db = m_free.back();
    m_free.pop_back();
    return db;
}

void EngineServer::ReturnDatabase(Xapian::Database *db)
{
    QMutexLocker locker(&m_freeLock);
    m_free.push_back(db);
    m_freeChanged.wakeOne();
}

QByteArray EngineServer::Respond(HttpRequestReader::Status status, const HttpRequestHead &head)
{
    if (status == HttpRequestReader::Status::TooLarge)
        return Response(431, "Request Header Fields Too Large", ShortPage("Too large."));
    if (status != HttpRequestReader::Status::Complete)
        return Response(400, "Bad Request", ShortPage("Bad request."));
    if (head.method != "GET")
        return Response(405, "Method Not Allowed", ShortPage("Only GET is served."));
    const std::optional<EngineRequest> asked = ParseRequest(head.target);
    if (!asked)
        return Response(404, "Not Found", ShortPage("No engine answers here."));
    if (TooManyWords(*asked))
        return Response(414, "URI Too Long",
                        ShortPage("A query of more than " + QByteArray::number(kMaxQueryWords) + " words is not answered."));
    // Taken only after the cheap refusals above, and given back below after a Xapian error as
    // after an answer, or the searches would run short of handles.
    Xapian::Database *db = TakeDatabase();
    QByteArray response;
    try {
        response = Response(200, "OK", AnswerFor(*asked, *db, m_resultsPerEngine));
    } catch (const Xapian::Error &e) {
        response = Response(500, "Internal Server Error", ShortPage("The index could not be searched."));
    }
    ReturnDatabase(db);
    return response;
}

void EngineServer::OnConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The connection that reaches the limit is still served; the pause holds back those after
        // it until a destroyed socket brings the count below the limit.
        if (++m_open >= m_maxOpen)
            m_server.pauseAccepting();
        connect(socket, &QObject::destroyed, this, [this] {
            if (--m_open < m_maxOpen)
                m_server.resumeAccepting();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes wait in the kernel rather than piling up here: the reader takes at most its bound.
        socket->setReadBufferSize(HttpRequestReader::kMaxHeadBytes);
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(m_idleMs);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start();
        auto reader = std::make_shared<HttpRequestReader>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, idle, reader] {
            const QByteArray bytes = socket->readAll();
            if (reader->status() != HttpRequestReader::Status::NeedMore)
                return; // answered or being answered: what else comes is not read
            idle->start();
            if (reader->Feed(bytes) == HttpRequestReader::Status::NeedMore)
                return;
            // No timer runs while the answer is made, so a long search does not cost the client
            // its connection; writing starts it again.
            idle->stop();
            Answer(socket, reader->status(), reader->Head());
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, idle] {
            idle->start();
            // bytesWritten comes for each part sent, so the connection is closed only when nothing
            // is left to write.
            if (socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        });
    }
}

void EngineServer::Answer(QTcpSocket *socket, HttpRequestReader::Status status, const HttpRequestHead &head)
{
    // The search thread only carries the guarded pointer; the queued call tests and uses it on the
    // event loop, where the socket lives and is deleted.
    QPointer<QTcpSocket> guarded(socket);
    m_searches.start([this, guarded, status, head] {
        const QByteArray response = Respond(status, head);
        QMetaObject::invokeMethod(this, [guarded, response] {
            if (!guarded)
                return; // the client went away meanwhile
            if (auto *idle = guarded->findChild<QTimer *>())
                idle->start();
            guarded->write(response);
        }, Qt::QueuedConnection);
    });
}
