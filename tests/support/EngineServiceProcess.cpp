/*
 * Starts the engine service and blocks until it prints its first line, from which the port is
 * taken. The port stays 0 if the start, the wait or the match fails, and that is what started()
 * tests. The destructor ends the process.
 */
#include "support/EngineServiceProcess.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

QString MachineIndexRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("trawlix-tests/engine-index"));
}

EngineServiceProcess::EngineServiceProcess(const QStringList &arguments)
{
    QStringList withIndex = arguments;
    if (!withIndex.contains(QStringLiteral("--index"))) {
        withIndex << QStringLiteral("--index")
                  << (withIndex.contains(QStringLiteral("--catalogue")) ? QStringLiteral(TRAWLIX_TEST_INDEX_DIR)
                                                                        : MachineIndexRoot());
    }
    m_process.start(QStringLiteral(TRAWLIX_ENGINES_BINARY), withIndex);
    if (!m_process.waitForStarted(10000))
        return;
    // The first build of an index takes a while; it says so on standard error.
    while (!m_process.canReadLine()) {
        // The limit of 300000 ms, five minutes, applies to each wait; an exit of the service also
        // ends the loop.
        if (!m_process.waitForReadyRead(300000))
            break;
    }
    m_firstLine = m_process.readLine().trimmed();
    const auto match = QRegularExpression(QStringLiteral("^Listening on 127\\.0\\.0\\.1:(\\d+)"))
                           .match(QString::fromLatin1(m_firstLine));
    if (match.hasMatch())
        m_port = quint16(match.captured(1).toUInt());
    else
        m_firstLine += " / " + m_process.readAllStandardError();
}

EngineServiceProcess::~EngineServiceProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // A service that ignores the polite request for five seconds is killed; after a normal
        // exit the last wait returns at once.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}
