/*
 * Keeps unfinished request heads in a list ordered by opening time and shuts down the oldest when
 * its time is up. Server threads report through Opened, HeadRead and Closed, while one sweeper
 * thread sleeps until the front entry is due; m_lock guards the list, the count and the
 * connections' flags.
 */
#include "HeadWatch.h"

#include <sys/socket.h>

HeadWatch::HeadWatch(std::chrono::milliseconds deadline, size_t room)
    : m_deadline(deadline), m_room(room), m_sweeper([this] { Sweep(); })
{
}

HeadWatch::~HeadWatch()
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_sweeper.join();
}

void HeadWatch::Opened(Connection *connection)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    connection->opened = std::chrono::steady_clock::now();
    connection->waiting = true;
    connection->place = m_waiting.insert(m_waiting.end(), connection);
    ++m_open;
    m_changed.notify_all();
}

void HeadWatch::HeadRead(Connection *connection)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    Forget(connection);
}

void HeadWatch::Closed(Connection *connection)
{
    const std::lock_guard<std::mutex> locker(m_lock);
    Forget(connection);
    // LetGo already took its connection off the count; a second decrement could wrap m_open.
    if (!connection->letGo)
        --m_open;
    m_changed.notify_all();
}

void HeadWatch::Forget(Connection *connection)
{
    if (connection->waiting) {
        m_waiting.erase(connection->place);
        connection->waiting = false;
    }
}

// The socket stays open until its server closes it (after Closed), so it is never one reused meanwhile.
void HeadWatch::LetGo(Connection *connection)
{
    ::shutdown(connection->socket, SHUT_RDWR);
    Forget(connection);
    connection->letGo = true;
    --m_open;
}

void HeadWatch::Sweep()
{
    std::unique_lock<std::mutex> locker(m_lock);
    while (!m_stopping) {
        if (m_waiting.empty()) {
            m_changed.wait(locker);
            continue;
        }
        // With a room of 1000 and 1001 open, the oldest head is due 1 second after it opened
        // instead of at its deadline.
        const auto due = m_waiting.front()->opened + (m_open > m_room ? kGrace : m_deadline);
        if (std::chrono::steady_clock::now() >= due)
            LetGo(m_waiting.front());
        else
            m_changed.wait_until(locker, due);
    }
}
