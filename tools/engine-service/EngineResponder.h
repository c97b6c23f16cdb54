#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Xapian {
class Database;
}

// One HTTP answer: status, reason and an HTML body.
struct HttpAnswer {
    int status = 200;
    QByteArray reason;
    QByteArray body;
};

// Answers the five engines' requests from an index, on any number of threads at once: each search takes a
// handle on the index of its own from a pool. The index can be changed while searches run; those under way end
// on the old one, which goes when the last of them is done.
class EngineResponder {
public:
    // Opens the index in the folder `indexPath` `handles` times; throws Xapian::Error when it cannot.
    EngineResponder(const QString &indexPath, int resultsPerEngine, int handles);
    ~EngineResponder();

    // The answer to a request with this method and target (path and query string, as sent). Thread-safe.
    HttpAnswer Respond(const QByteArray &method, const QByteArray &target);

    // Searches from now on use the index in `indexPath`; throws Xapian::Error when it cannot be opened.
    void UseIndex(const QString &indexPath);
    QString IndexPath() const;

private:
    struct Pool;
    std::shared_ptr<Pool> OpenPool(const QString &indexPath) const;

    int m_resultsPerEngine;
    int m_handles;
    mutable std::mutex m_current;
    std::shared_ptr<Pool> m_pool;
};
