#include "ServiceDaemon.h"

#include "EngineResponder.h"
#include "HeadWatch.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstring>

namespace {
// A request line and header fields of at most this many bytes; a longer one is refused by libmicrohttpd.
constexpr size_t kRequestMemory = 96 * 1024;

// libmicrohttpd splits a connection's limit among its threads; the watch keeps the whole within the limit, and a
// thread takes this many more before it stops accepting, so that a crowd on one thread does not stop the others.
constexpr unsigned kThreadHeadroom = 16;

HeadWatch::Connection *ConnectionOf(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<HeadWatch::Connection *>(info->socket_context) : nullptr;
}

void OnConnection(void *watch, MHD_Connection *connection, void **socketContext, MHD_ConnectionNotificationCode code)
{
    auto *w = static_cast<HeadWatch *>(watch);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto *c = new HeadWatch::Connection;
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        c->socket = info ? info->connect_fd : -1;
        c->watch = w;
        *socketContext = c;
        w->Opened(c);
    } else if (auto *c = static_cast<HeadWatch::Connection *>(*socketContext)) {
        w->Closed(c);
        delete c;
        *socketContext = nullptr;
    }
}

// Each connection keeps the raw target of its request: libmicrohttpd hands the handler a decoded path and parsed
// arguments, while an engine reads its query string as sent.
void *OnRequestLine(void *, const char *uri, MHD_Connection *connection)
{
    if (HeadWatch::Connection *c = ConnectionOf(connection))
        c->target = QByteArray(uri);
    // libmicrohttpd (0.9.75) parses the arguments after this call, one record each in the connection's memory,
    // and a request whose arguments do not fit there is neither answered nor refused until its idle limit. The
    // service reads only the target kept above, so the argument list is ended here, in the line's own buffer,
    // before it is parsed: a request of any number of arguments is read as one of none.
    if (char *query = std::strchr(const_cast<char *>(uri), '?'))
        query[1] = '\0';
    return nullptr;
}

MHD_Result OnRequest(void *self, MHD_Connection *connection, const char *, const char *method, const char *,
                     const char *, size_t *uploadSize, void **)
{
    *uploadSize = 0; // a body is not read: only GET is answered
    HeadWatch::Connection *c = ConnectionOf(connection);
    const QByteArray target = c ? c->target : QByteArray();
    if (c)
        c->watch->HeadRead(c);
    const HttpAnswer answer = (*static_cast<ServiceDaemon::Respond *>(self))(QByteArray(method), target);
    MHD_Response *response = MHD_create_response_from_buffer(size_t(answer.body.size()),
                                                              const_cast<char *>(answer.body.constData()),
                                                              MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close"); // one request a connection
    const MHD_Result queued = MHD_queue_response(connection, unsigned(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}
} // namespace

ServiceDaemon::ServiceDaemon(Respond respond, Limits limits) : m_respond(std::move(respond)), m_limits(limits) {}

ServiceDaemon::~ServiceDaemon()
{
    if (m_daemon)
        MHD_stop_daemon(m_daemon); // before the watch, which hears every connection close
}

bool ServiceDaemon::Listen(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_watch = std::make_unique<HeadWatch>(std::chrono::seconds(m_limits.headSeconds), m_limits.connections);
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC, port, nullptr, nullptr, &OnRequest, &m_respond,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr *>(&address),
        MHD_OPTION_THREAD_POOL_SIZE, unsigned(m_limits.threads),
        MHD_OPTION_CONNECTION_LIMIT, m_limits.connections + kThreadHeadroom * unsigned(m_limits.threads),
        MHD_OPTION_CONNECTION_TIMEOUT, m_limits.idleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kRequestMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u, // bursts of connections wait in the kernel rather than being refused
        MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, m_watch.get(),
        MHD_OPTION_URI_LOG_CALLBACK, &OnRequestLine, nullptr,
        MHD_OPTION_END);
    if (!m_daemon)
        return false;
    const MHD_DaemonInfo *info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : port;
    return m_port != 0;
}
