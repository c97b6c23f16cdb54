#pragma once

#include "HttpRequestReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// An HTTP server on 127.0.0.1 with a random port. It records the target of every request and serves the body
// given for a path, or misbehaves on demand.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    // The Endless ones send one part of an answer that never ends, as fast as the client takes it: a status line,
    // header lines, the digits of a chunk size, or a chunk size's extension. The Raw ones send the route's body as
    // the whole answer, head included, byte for byte; Raw then closes the connection, RawThenHang keeps it open.
    enum class Behaviour {
        Answer, Hang, ResetMidBody, Drip, RedirectLoop, RedirectTo,
        EndlessStatusLine, EndlessHeaders, EndlessChunkSize, EndlessChunkExtension,
        Raw, RawThenHang,
    };
    struct Route {
        Behaviour behaviour = Behaviour::Answer;
        int status = 200;
        QByteArray body;
        QByteArray location; // for RedirectTo
    };

    explicit TestHttpServer(QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // Routes are matched by the whole target first, then by the path before "?", then the default route.
    void route(const QByteArray &pathOrTarget, Route r) { m_routes[pathOrTarget] = std::move(r); }
    void answer(const QByteArray &path, const QByteArray &body, int status = 200)
    {
        route(path, {Behaviour::Answer, status, body, {}});
    }
    // More header lines (each ending in CR LF) for the answers of a path or target.
    void addHeaders(const QByteArray &pathOrTarget, const QByteArray &lines) { m_headers[pathOrTarget] = lines; }
    void setDefault(Route r) { m_default = std::move(r); m_hasDefault = true; }

    QList<QByteArray> targets() const { return m_targets; }
    QList<QByteArray> hosts() const { return m_hosts; }
    void clearTargets() { m_targets.clear(); m_hosts.clear(); }
    // The head of every request, request line and header lines, as received.
    QList<HttpRequestHead> heads() const { return m_heads; }

    // Connections that carried a request and are not yet closed by either side. (A client may keep a spare
    // connection open without a request on it; nothing can come of that one.)
    int openConnections() const;
    // Waits until every connection is closed, then until every event posted so far has run: a notification that
    // the closed transfers could still cause has been delivered when this returns true.
    bool waitUntilClosed(int timeoutMs = 5000);
    // For clients that have ended: accepts every connection still waiting and waits until each one is read to its
    // end and closed, so that targets() holds every request they sent.
    bool waitUntilClientsGone(int timeoutMs = 10000);

    // A port on 127.0.0.1 where nothing listens: connections are refused.
    static quint16 RefusingPort();

    // Bytes sent by the Endless answers so far.
    qint64 endlessBytes() const { return m_endlessBytes; }

private:
    void OnConnection();
    void SendForever(QTcpSocket *socket, const QByteArray &start, const QByteArray &piece);
    void Serve(QTcpSocket *socket, const HttpRequestHead &request);

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    Route m_default;
    bool m_hasDefault = false;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_hosts;
    QList<HttpRequestHead> m_heads;
    QHash<QByteArray, QByteArray> m_headers;
    QList<QPointer<QTcpSocket>> m_sockets;
    qint64 m_endlessBytes = 0;
};

// Runs every event posted before this call (a queued sentinel is delivered after all of them).
bool DrainPostedEvents(int timeoutMs = 5000);
