#include "EngineResponder.h"

#include "EngineSearch.h"
#include "RankingValues.h"

#include <QFile>

#include <future>

#include <xapian.h>

struct EngineResponder::Pool {
    QString path;
    std::vector<std::unique_ptr<Xapian::Database>> handles;
    std::mutex lock;
    std::condition_variable returned;
    std::vector<Xapian::Database *> free;
    // Read on a thread of its own, with a handle of its own, while the service starts to listen; a search that
    // comes first waits for it.
    std::shared_future<RankingValues> values;

    Xapian::Database *Take()
    {
        std::unique_lock<std::mutex> locker(lock);
        returned.wait(locker, [this] { return !free.empty(); });
        Xapian::Database *db = free.back();
        free.pop_back();
        return db;
    }
    void Return(Xapian::Database *db)
    {
        const std::lock_guard<std::mutex> locker(lock);
        free.push_back(db);
        returned.notify_one();
    }
};

namespace {
HttpAnswer Page(int status, const QByteArray &reason, const QByteArray &text)
{
    return {status, reason, "<html><body>" + text + "</body></html>\r\n"};
}
} // namespace

EngineResponder::EngineResponder(const QString &indexPath, int resultsPerEngine, int handles)
    : m_resultsPerEngine(resultsPerEngine), m_handles(qMax(1, handles)), m_pool(OpenPool(indexPath))
{
}

EngineResponder::~EngineResponder() = default;

std::shared_ptr<EngineResponder::Pool> EngineResponder::OpenPool(const QString &indexPath) const
{
    auto pool = std::make_shared<Pool>();
    pool->path = indexPath;
    for (int i = 0; i < m_handles; ++i) {
        pool->handles.push_back(std::make_unique<Xapian::Database>(QFile::encodeName(indexPath).toStdString()));
        pool->free.push_back(pool->handles.back().get());
    }
    // Its handle is opened here, with the others: once this returns, the index may go from disk.
    auto rankingHandle = std::make_shared<Xapian::Database>(QFile::encodeName(indexPath).toStdString());
    pool->values = std::async(std::launch::async, [rankingHandle] { return RankingValues(*rankingHandle); }).share();
    return pool;
}

void EngineResponder::UseIndex(const QString &indexPath)
{
    std::shared_ptr<Pool> pool = OpenPool(indexPath); // opened before the switch, outside the lock
    const std::lock_guard<std::mutex> locker(m_current);
    m_pool.swap(pool);
    // The old pool goes here, or with the last search that holds it.
}

QString EngineResponder::IndexPath() const
{
    const std::lock_guard<std::mutex> locker(m_current);
    return m_pool->path;
}

HttpAnswer EngineResponder::Respond(const QByteArray &method, const QByteArray &target)
{
    if (method != "GET")
        return Page(405, "Method Not Allowed", "Only GET is served.");
    const std::optional<EngineRequest> asked = ParseRequest(target);
    if (!asked)
        return Page(404, "Not Found", "No engine answers here.");
    if (TooManyWords(*asked))
        return Page(414, "URI Too Long", "A query of more than " + QByteArray::number(kMaxQueryWords) + " words is not answered.");
    std::shared_ptr<Pool> pool;
    {
        const std::lock_guard<std::mutex> locker(m_current);
        pool = m_pool;
    }
    Xapian::Database *db = pool->Take();
    HttpAnswer answer;
    try {
        answer = {200, "OK", AnswerFor(*asked, *db, pool->values.get(), m_resultsPerEngine)};
    } catch (const Xapian::Error &) {
        answer = Page(500, "Internal Server Error", "The index could not be searched.");
    }
    pool->Return(db);
    return answer;
}
