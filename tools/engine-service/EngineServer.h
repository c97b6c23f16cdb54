#pragma once

#include "PackageIndex.h"

#include <QTcpServer>

// Answers the five engines' requests over HTTP on 127.0.0.1, whatever host name it is reached by.
class EngineServer : public QObject {
    Q_OBJECT
public:
    EngineServer(QList<Package> index, int resultsPerEngine, QObject *parent = nullptr);
    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }

    // The whole response to one request (status line, headers and body).
    QByteArray Respond(const QByteArray &request) const;

private:
    void OnConnection();

    QTcpServer m_server;
    QList<Package> m_index;
    int m_resultsPerEngine;
};
