#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>

class QSocketNotifier;

// One libcurl multi handle driven by Qt's event loop: a socket notifier per socket that curl watches and one
// timer for curl's time-outs. Every call into curl returns after a bounded piece of work, so a transfer never
// holds the event loop. After each call, outside any curl callback, `ended` hears of the transfers that ended and
// then `acted` runs.
class CurlMulti : public QObject {
    Q_OBJECT
public:
    CurlMulti(std::function<void(CURL *, CURLcode)> ended, std::function<void()> acted, QObject *parent = nullptr);
    ~CurlMulti() override;

    bool Add(CURL *easy);
    // Takes a transfer out at once: its sockets close and curl calls nothing of it afterwards.
    void Remove(CURL *easy);

private:
    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };
    static int OnSocket(CURL *easy, curl_socket_t socket, int what, void *self, void *socketData);
    static int OnTimer(CURLM *multi, long timeoutMs, void *self);
    void WatchSocket(curl_socket_t socket, int what);
    void Forget(curl_socket_t socket);
    void Act(curl_socket_t socket, int events);

    CURLM *m_multi;
    QTimer m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    std::function<void(CURL *, CURLcode)> m_ended;
    std::function<void()> m_acted;
};
