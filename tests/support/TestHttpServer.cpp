/*
 * Accepts connections on the loopback address, collects a request until its head is complete and
 * answers it once, by the route found for its target. OnConnection gives each socket a reader of
 * its own and hands the complete head to Serve, which records it and writes the answer or sets up
 * the timers and signal handlers that go on with it. The waiting functions keep the event loop
 * turning while they look at the sockets' states. m_sockets holds guarded pointers, because a
 * socket is deleted after it disconnects.
 */
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTcpSocket>
#include <QTimer>

namespace {
QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The extra lines must each end in CR LF, because the blank line that closes the head follows them
// directly. The length is announced as given, whatever is sent afterwards; ResetMidBody relies on
// that.
QByteArray Head(int status, qint64 length, const QByteArray &extra = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\nContent-Type: text/html\r\n"
        + "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n" + extra + "\r\n";
}
} // namespace

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::OnConnection);
    // Port 0 lets the system choose a free port, so test programs running side by side do not
    // collide.
    m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::RefusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

int TestHttpServer::openConnections() const
{
    int open = 0;
    // A socket that has been deleted leaves a null pointer in the list and counts as closed.
    for (const QPointer<QTcpSocket> &socket : m_sockets)
        open += socket && socket->property("served").toBool() && socket->state() != QAbstractSocket::UnconnectedState;
    return open;
}

bool TestHttpServer::waitUntilClosed(int timeoutMs)
{
    // The timeout applies to each of the two waits, so the call can take about twice as long as
    // timeoutMs.
    return QTest::qWaitFor([this] { return openConnections() == 0; }, timeoutMs) && DrainPostedEvents(timeoutMs);
}

bool TestHttpServer::waitUntilClientsGone(int timeoutMs)
{
    return QTest::qWaitFor([this] {
        if (m_server.waitForNewConnection(0)) // one more was waiting: taken now, look again
            return false;
        // Unlike openConnections(), this also waits for sockets on which no complete request
        // arrived.
        for (const QPointer<QTcpSocket> &socket : m_sockets) {
            if (socket && socket->state() != QAbstractSocket::UnconnectedState)
                return false;
        }
        return true;
    }, timeoutMs);
}

bool DrainPostedEvents(int timeoutMs)
{
    bool delivered = false;
    // Declared after the flag and so destroyed before it: if the wait times out, the queued call
    // is dropped with its receiver and cannot write to a flag that is gone.
    QObject sentinel;
    QMetaObject::invokeMethod(&sentinel, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    const bool ok = QTest::qWaitFor([&delivered] { return delivered; }, timeoutMs);
    // The null receiver means every object: whatever was passed to deleteLater is destroyed before
    // this returns, even after a timeout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

void TestHttpServer::OnConnection()
{
    // Takes everything that is pending; a later signal for a connection already taken finds the
    // queue empty.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_sockets << socket;
        // The readyRead handler holds the reader, which keeps a partial request between two
        // arrivals of data.
        auto reader = std::make_shared<HttpRequestReader>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
            const QByteArray bytes = socket->readAll();
            // A finished reader is not fed again, so a socket is served at most once and bytes
            // after the complete head are read and dropped.
            if (reader->status() != HttpRequestReader::Status::NeedMore
                || reader->Feed(bytes) != HttpRequestReader::Status::Complete)
                return; // served already, or not a whole request yet (or never one): left to hang
            socket->setProperty("served", true);
            Serve(socket, reader->Head());
        });
    }
}

void TestHttpServer::Serve(QTcpSocket *socket, const HttpRequestHead &request)
{
    const QByteArray target = request.target;
    socket->setProperty("served", true);
    m_targets << target;
    m_heads << request;
    for (const auto &field : request.fields) {
        if (field.first.compare("host", Qt::CaseInsensitive) == 0)
            m_hosts << field.second;
    }
    // "/find?q=x" gives "/find"; a target without "?" is its own path.
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    Route r;
    if (m_routes.contains(target))
        r = m_routes.value(target);
    else if (m_routes.contains(path))
        r = m_routes.value(path);
    else if (m_hasDefault)
        r = m_default;
    else
        r = {Behaviour::Answer, 404, "<html>not found</html>", {}};

    // For the handlers that can run after the socket has been deleted.
    QPointer<QTcpSocket> guarded(socket);
    auto close = [guarded] {
        if (guarded)
            guarded->disconnectFromHost();
    };
    switch (r.behaviour) {
    case Behaviour::Answer:
        // Extra header lines are looked up as routes are, by the whole target first and then by
        // the path.
        socket->write(Head(r.status, r.body.size(), m_headers.value(target, m_headers.value(path))) + r.body);
        // bytesWritten can come several times for a long answer, so the connection closes only
        // once the buffer is empty.
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        });
        break;
    case Behaviour::Hang:
        break; // never answers
    case Behaviour::ResetMidBody:
        // Announces twice what it sends: with a body of 100 bytes the client is told 200 and still
        // waits for the rest when the connection is aborted.
        socket->write(Head(r.status, r.body.size() * 2) + r.body);
        socket->flush();
        QTimer::singleShot(50, socket, [guarded] {
            if (guarded)
                guarded->abort();
        });
        break;
    case Behaviour::Drip: {
        socket->write(Head(r.status, r.body.size()));
        auto *timer = new QTimer(socket);
        // Shared, because the count must outlive this call and carry over from one tick to the
        // next.
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = r.body;
        connect(timer, &QTimer::timeout, socket, [guarded, timer, sent, body, close] {
            if (!guarded)
                return;
            // A body of 40 bytes goes out as 16, 16 and 8 bytes, and the third tick closes the
            // connection. An empty body closes it on the first tick.
            const QByteArray piece = body.mid(*sent, 16);
            *sent += piece.size();
            guarded->write(piece);
            if (*sent >= body.size()) {
                timer->stop();
                close();
            }
        });
        timer->start(20);
        break;
    }
    case Behaviour::RedirectLoop:
        // The target is sent back with its query, so a client that follows it makes the same
        // request again.
        socket->write(Head(302, 0, "Location: " + target + "\r\n"));
        connect(socket, &QTcpSocket::bytesWritten, socket, close);
        break;
    case Behaviour::RedirectTo:
        socket->write(Head(302, 0, "Location: " + r.location + "\r\n"));
        connect(socket, &QTcpSocket::bytesWritten, socket, close);
        break;
    case Behaviour::Raw:
        socket->write(r.body);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        });
        break;
    case Behaviour::RawThenHang:
        socket->write(r.body);
        break;
    case Behaviour::EndlessStatusLine:
        SendForever(socket, "HTTP/1.1 200 ", QByteArray(4096, 'O'));
        break;
    case Behaviour::EndlessHeaders:
        SendForever(socket, "HTTP/1.1 200 OK\r\n", "X-Filler: " + QByteArray(1000, 'h') + "\r\n");
        break;
    case Behaviour::EndlessChunkSize:
        // The leading 1 makes the announced size grow with each zero; zeros alone would stay a
        // size of 0.
        SendForever(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1", QByteArray(4096, '0'));
        break;
    case Behaviour::EndlessChunkExtension:
        SendForever(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;x=", QByteArray(4096, 'x'));
        break;
    }
}

// Keeps a few pieces queued for the client, topped up as they go out, until the client closes the connection.
void TestHttpServer::SendForever(QTcpSocket *socket, const QByteArray &start, const QByteArray &piece)
{
    // The limit keeps memory bounded when the client reads slowly. If nothing leaves meanwhile, a
    // start of 13 bytes and pieces of 4096 stop after 16 pieces, at 65549 bytes.
    constexpr qint64 kQueued = 64 * 1024;
    socket->write(start);
    const auto topUp = [this, socket, piece] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kQueued) {
            socket->write(piece);
            // Counts pieces as they are handed to the socket, without the start.
            m_endlessBytes += piece.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
