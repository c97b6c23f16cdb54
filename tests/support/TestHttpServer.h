#pragma once

#include "HttpRequestReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// An HTTP server on 127.0.0.1 with a random port. It records the target of every request and serves the body
// given for a path, or misbehaves on demand.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour { Answer, Hang, ResetMidBody, Drip, RedirectLoop, RedirectTo };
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
    void setDefault(Route r) { m_default = std::move(r); m_hasDefault = true; }

    QList<QByteArray> targets() const { return m_targets; }
    QList<QByteArray> hosts() const { return m_hosts; }
    void clearTargets() { m_targets.clear(); m_hosts.clear(); }

    // A port on 127.0.0.1 where nothing listens: connections are refused.
    static quint16 RefusingPort();

private:
    void OnConnection();
    void Serve(QTcpSocket *socket, const HttpRequestHead &request);

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    Route m_default;
    bool m_hasDefault = false;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_hosts;
};
