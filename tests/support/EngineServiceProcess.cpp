#include "support/EngineServiceProcess.h"

#include <QRegularExpression>

EngineServiceProcess::EngineServiceProcess(const QStringList &arguments)
{
    m_process.start(QStringLiteral(TRAWLIX_ENGINES_BINARY), arguments);
    if (!m_process.waitForStarted(10000))
        return;
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(60000))
            return;
    }
    m_firstLine = m_process.readLine().trimmed();
    const auto match = QRegularExpression(QStringLiteral("^Listening on 127\\.0\\.0\\.1:(\\d+)"))
                           .match(QString::fromLatin1(m_firstLine));
    if (match.hasMatch())
        m_port = quint16(match.captured(1).toUInt());
}

EngineServiceProcess::~EngineServiceProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}
