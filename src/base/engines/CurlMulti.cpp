/*
 * Lets curl run its transfers from Qt's event loop. curl names the sockets and the time-out it
 * wants through OnSocket and OnTimer, which set up notifiers and m_timer. When one of these fires,
 * Act hands the event back to curl and then reports to the owner, once curl has returned.
 */
#include "base/engines/CurlMulti.h"

#include <QSocketNotifier>

#include <vector>

namespace {
void Drop(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    // It may be the notifier whose signal is running right now.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}
} // namespace

CurlMulti::CurlMulti(std::function<void(CURL *, CURLcode)> ended, std::function<void()> acted, QObject *parent)
    : QObject(parent), m_multi(curl_multi_init()), m_ended(std::move(ended)), m_acted(std::move(acted))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Act(CURL_SOCKET_TIMEOUT, 0); });
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::OnSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::OnTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlMulti::~CurlMulti()
{
    // Cleaned up while the watches still exist, since curl may call OnSocket as it closes its
    // sockets.
    curl_multi_cleanup(m_multi);
    for (Watch &watch : m_watches) {
        delete watch.read;
        delete watch.write;
    }
}

// The transfer does not start inside this call: curl asks for a time-out through OnTimer, and the
// first work is done when that fires.
bool CurlMulti::Add(CURL *easy) { return curl_multi_add_handle(m_multi, easy) == CURLM_OK; }

void CurlMulti::Remove(CURL *easy) { curl_multi_remove_handle(m_multi, easy); }

int CurlMulti::OnSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    static_cast<CurlMulti *>(self)->WatchSocket(socket, what);
    return 0;
}

int CurlMulti::OnTimer(CURLM *, long timeoutMs, void *self)
{
    // A negative time-out is curl's request to drop the timer. Long waits are cut to one day,
    // 86,400,000 ms, which fits the int that QTimer takes.
    QTimer &timer = static_cast<CurlMulti *>(self)->m_timer;
    // Never a call into curl from inside curl: even a time-out of zero waits for the next pass of the loop.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(int(qMin<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

void CurlMulti::WatchSocket(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        Forget(socket);
        return;
    }
    Watch &watch = m_watches[socket];
    // A notifier no longer wanted is disabled but kept, so a socket going from CURL_POLL_INOUT to
    // CURL_POLL_IN and back reuses its write notifier.
    const auto ensure = [this, socket](QSocketNotifier *&notifier, QSocketNotifier::Type type, bool wanted) {
        if (!wanted) {
            if (notifier)
                notifier->setEnabled(false);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(qintptr(socket), type, this);
            const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            connect(notifier, &QSocketNotifier::activated, this, [this, socket, events] { Act(socket, events); });
        }
        notifier->setEnabled(true);
    };
    ensure(watch.read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    ensure(watch.write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::Forget(curl_socket_t socket)
{
    auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    Drop(it->read);
    Drop(it->write);
    // The system may give the same number to a later socket, which must start with notifiers of
    // its own.
    m_watches.erase(it);
}

void CurlMulti::Act(curl_socket_t socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    // Collected first, reported after: a report may remove or add transfers.
    std::vector<std::pair<CURL *, CURLcode>> ended;
    int left = 0;
    // The handle and result are copied out because curl's message does not outlive the removal of
    // its transfer.
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            ended.emplace_back(message->easy_handle, message->data.result);
    }
    for (const auto &[easy, result] : ended)
        m_ended(easy, result);
    // Runs even when no transfer ended, as curl's callbacks may have recorded progress during the
    // call.
    m_acted();
}
