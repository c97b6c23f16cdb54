#include "EngineServer.h"

#include "EngineSearch.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qsizetype kMaxRequest = 64 * 1024;
constexpr int kIdleMs = 10000;

QByteArray Response(int status, const QByteArray &reason, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray ShortPage(const QByteArray &text) { return "<html><body>" + text + "</body></html>\r\n"; }
} // namespace

EngineServer::EngineServer(QList<Package> index, int resultsPerEngine, QObject *parent)
    : QObject(parent), m_index(std::move(index)), m_resultsPerEngine(resultsPerEngine)
{
    connect(&m_server, &QTcpServer::newConnection, this, &EngineServer::OnConnection);
}

bool EngineServer::Listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

QByteArray EngineServer::Respond(const QByteArray &request) const
{
    const qsizetype lineEnd = request.indexOf("\r\n");
    const QList<QByteArray> parts = request.left(lineEnd < 0 ? request.size() : lineEnd).split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/"))
        return Response(400, "Bad Request", ShortPage("Bad request."));
    if (parts[0] != "GET")
        return Response(405, "Method Not Allowed", ShortPage("Only GET is served."));
    const std::optional<EngineRequest> asked = ParseRequest(parts[1]);
    if (!asked)
        return Response(404, "Not Found", ShortPage("No engine answers here."));
    return Response(200, "OK", AnswerFor(*asked, m_index, m_resultsPerEngine));
}

void EngineServer::OnConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its request is let go.
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0 && buffer.size() <= kMaxRequest) {
                socket->setProperty("buffer", buffer);
                return;
            }
            socket->setProperty("answered", true);
            socket->setProperty("buffer", QByteArray());
            const QByteArray response = end < 0 ? Response(431, "Request Header Fields Too Large", ShortPage("Too large."))
                                                : Respond(buffer.left(end));
            socket->write(response);
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                if (socket->bytesToWrite() == 0)
                    socket->disconnectFromHost();
            });
        });
    }
}
