#pragma once

#include <QByteArray>

#include <functional>

struct HttpAnswer;
struct MHD_Daemon;

// The HTTP side of the service, on libmicrohttpd: listens on 127.0.0.1, reads requests on a pool of threads and
// hands each GET's method and raw target (path and query string as sent) to `respond`, which runs on those
// threads. libmicrohttpd bounds what a request may hold, the connections open at once and their idle time.
class ServiceDaemon {
public:
    using Respond = std::function<HttpAnswer(const QByteArray &method, const QByteArray &target)>;
    struct Limits {
        int threads = 2;
        unsigned connections = 1000;
        unsigned idleSeconds = 10;
    };

    ServiceDaemon(Respond respond, Limits limits);
    ~ServiceDaemon(); // stops listening, waits for the answers under way

    bool Listen(quint16 port);
    quint16 Port() const { return m_port; }

private:
    Respond m_respond;
    Limits m_limits;
    MHD_Daemon *m_daemon = nullptr;
    quint16 m_port = 0;
};
