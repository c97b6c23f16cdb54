#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

class HeadWatch;
struct HttpAnswer;
struct MHD_Daemon;

// The HTTP side of the service, on libmicrohttpd: listens on 127.0.0.1, reads requests on a pool of threads and
// hands each GET's method and raw target (path and query string as sent) to `respond`, which runs on those
// threads. libmicrohttpd bounds what a request may hold and a connection's idle time; HeadWatch bounds the time
// a request's head may take and keeps the connections open at once within their number, so that slow clients
// cannot hold the service.
class ServiceDaemon {
public:
    using Respond = std::function<HttpAnswer(const QByteArray &method, const QByteArray &target)>;
    struct Limits {
        int threads = 2;
        unsigned connections = 1000;
        unsigned idleSeconds = 10;
        unsigned headSeconds = 10; // from the connection to its request's whole head
    };

    ServiceDaemon(Respond respond, Limits limits);
    ~ServiceDaemon(); // stops listening, waits for the answers under way

    bool Listen(quint16 port);
    quint16 Port() const { return m_port; }

private:
    Respond m_respond;
    Limits m_limits;
    std::unique_ptr<HeadWatch> m_watch;
    MHD_Daemon *m_daemon = nullptr;
    quint16 m_port = 0;
};
