/*
 * Decides which index answers and replaces it when the catalogue's fingerprint no longer matches.
 * Start picks or builds the first index, KeepInStep sets the timer, and Check and Rebuild run one
 * indexing at a time on m_build; its result returns through a queued call, so m_served is touched
 * only on this object's thread.
 */
#include "IndexKeeper.h"

IndexKeeper::IndexKeeper(QString root, QString catalogueFile, Say say, QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_catalogueFile(std::move(catalogueFile)), m_say(std::move(say))
{
    connect(&m_watch, &QTimer::timeout, this, &IndexKeeper::Check);
}

IndexKeeper::~IndexKeeper()
{
    // The flag goes up before the join, or the wait could last a whole indexing.
    m_cancel.store(true);
    if (m_build.joinable())
        m_build.join();
}

std::optional<IndexInfo> IndexKeeper::Start(QString *error)
{
    std::optional<IndexInfo> index = FindIndex(m_root, m_catalogueFile, error);
    if (!index) {
        index = NewestIndex(m_root, m_catalogueFile);
        if (index) {
            m_served = index->name;
            m_olderAtStart = true;
            m_say("The catalogue changed: answering from the index of its older state while it is indexed anew.");
            return index;
        }
        index = EnsureIndex(m_root, m_catalogueFile, m_say, error, &m_cancel);
    }
    if (index)
        m_served = index->name;
    return index;
}

void IndexKeeper::KeepInStep(int seconds)
{
    // A finished indexing removes the older index, so it starts only now that the older one is held open.
    if (m_olderAtStart) {
        m_olderAtStart = false;
        Rebuild();
    }
    if (seconds > 0)
        m_watch.start(seconds * 1000);
    else
        m_watch.stop();
}

void IndexKeeper::Check()
{
    if (m_busy.load())
        return;
    QString error;
    const QString now = CurrentFingerprint(m_catalogueFile, &error);
    // An empty fingerprint starts nothing. After a failed indexing m_served keeps the old name, so
    // the next check tries again.
    if (!now.isEmpty() && now != m_served)
        Rebuild();
}

void IndexKeeper::Rebuild()
{
    if (m_build.joinable())
        m_build.join(); // the last one has ended: m_busy was false
    m_busy.store(true);
    m_running.store(true);
    m_build = std::thread([this] {
        QString error;
        const std::optional<IndexInfo> index = EnsureIndex(m_root, m_catalogueFile, m_say, &error, &m_cancel);
        // Cleared here and not in the queued call: at shutdown the event loop has ended, and that
        // call would never come to end a wait on Busy().
        m_running.store(false);
        QMetaObject::invokeMethod(this, [this, index, error] {
            m_busy.store(false);
            if (!index) {
                if (!m_cancel.load())
                    m_say(error.toLocal8Bit() + " (still answering from the older index)");
                return;
            }
            m_served = index->name;
            Q_EMIT IndexReady(*index);
        }, Qt::QueuedConnection);
    });
}
