#pragma once

#include "HttpRequestReader.h"

#include <QMutex>
#include <QTcpServer>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <vector>

namespace Xapian {
class Database;
}

// Answers the five engines' requests over HTTP on 127.0.0.1, whatever host name it is reached by. Connections
// are read on the event loop; searches run on a few threads, each with its own handle on the index, so a slow
// search holds neither the other connections nor a signal to stop.
class EngineServer : public QObject {
    Q_OBJECT
public:
    // Opens the index in the folder `indexPath` once per search thread; throws Xapian::Error when it cannot.
    // A connection is let go after `idleSeconds` without a byte either way, never while its answer is made.
    EngineServer(const QString &indexPath, int resultsPerEngine, int idleSeconds = 10, QObject *parent = nullptr);
    ~EngineServer() override;

    bool Listen(quint16 port);
    quint16 Port() const { return m_server.serverPort(); }

    // The whole response (status line, headers and body) to a request head as the reader left it. Safe to call
    // from any thread.
    QByteArray Respond(HttpRequestReader::Status status, const HttpRequestHead &head);

private:
    void OnConnection();
    void Answer(QTcpSocket *socket, HttpRequestReader::Status status, const HttpRequestHead &head);
    Xapian::Database *TakeDatabase();
    void ReturnDatabase(Xapian::Database *db);

    QTcpServer m_server;
    int m_resultsPerEngine;
    int m_idleMs;
    int m_open = 0;
    int m_maxOpen; // connections open at once at most; more wait in the listen queue until one closes
    std::vector<std::unique_ptr<Xapian::Database>> m_databases;
    QMutex m_freeLock;
    QWaitCondition m_freeChanged;
    std::vector<Xapian::Database *> m_free;
    QThreadPool m_searches; // last: destroyed first, while the databases are still there
};
