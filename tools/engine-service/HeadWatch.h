#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

// The connections whose request head is still coming, oldest first, so that slow clients cannot hold the service:
// a head that is not whole by its deadline is let go, and while more connections are open than the service's room
// the oldest such head is let go once it has had a moment (kGrace) to arrive, so that a burst of ordinary clients
// waits as before while clients that hold connections with heads that never end make room. A connection is let go
// by shutting its socket down: its server then reads the end and closes it as any other. Thread-safe.
class HeadWatch {
public:
    // What the server keeps for each connection.
    struct Connection {
        HeadWatch *watch = nullptr;
        int socket = -1;
        QByteArray target; // the request target as sent
        std::chrono::steady_clock::time_point opened;
        bool waiting = false; // its head is still coming
        bool letGo = false;
        std::list<Connection *>::iterator place;
    };

    // How long a head may take while the service is over its room: far longer than any ordinary client needs.
    static constexpr std::chrono::milliseconds kGrace{1000};

    HeadWatch(std::chrono::milliseconds deadline, size_t room);
    ~HeadWatch();
    HeadWatch(const HeadWatch &) = delete;
    HeadWatch &operator=(const HeadWatch &) = delete;

    void Opened(Connection *connection);
    void HeadRead(Connection *connection);
    void Closed(Connection *connection);

private:
    void Forget(Connection *connection); // with m_lock held
    void LetGo(Connection *connection);  // with m_lock held
    void Sweep();

    const std::chrono::milliseconds m_deadline;
    const size_t m_room;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::list<Connection *> m_waiting; // oldest first
    size_t m_open = 0; // connections open, those let go and not yet closed excepted
    bool m_stopping = false;
    std::thread m_sweeper;
};
