#pragma once

#include "CatalogueIndex.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// Keeps the index the service answers from in step with the catalogue. A changed catalogue is indexed on a
// thread of its own, beside the index that answers meanwhile; IndexReady tells when the new one can take over.
class IndexKeeper : public QObject {
    Q_OBJECT
public:
    using Say = std::function<void(const QByteArray &)>;
    IndexKeeper(QString root, QString catalogueFile, Say say, QObject *parent = nullptr);
    ~IndexKeeper() override; // stops an indexing under way and waits for it

    // The index to answer from at the start: the catalogue's own when it is on disk; else the newest older one,
    // until the catalogue is indexed anew (see KeepInStep); else the catalogue's own, built now.
    std::optional<IndexInfo> Start(QString *error);

    // Called once the index Start found is open for answering: an older one is indexed anew from now on, in the
    // background (a finished indexing removes the older index from disk, so it must not start before); and the
    // catalogue is looked at every `seconds` (0: never) and indexed anew when it changed.
    void KeepInStep(int seconds);

    // True while an indexing runs. Stop() asks it to end; it has ended when Busy() is false.
    bool Busy() const { return m_running.load(); }
    void Stop() { m_cancel.store(true); }

Q_SIGNALS:
    void IndexReady(const IndexInfo &index);

private:
    void Check();
    void Rebuild();

    QString m_root;
    QString m_catalogueFile;
    Say m_say;
    QString m_served; // the fingerprint of the index that answers
    bool m_olderAtStart = false; // Start found only the index of an older catalogue
    QTimer m_watch;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_busy{false};    // from the start of an indexing until its result is taken
    std::atomic<bool> m_running{false}; // while the indexing thread runs
    std::thread m_build;
};
