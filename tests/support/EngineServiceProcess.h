#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The local engine service run as a separate process on a free port of 127.0.0.1, with its index in the test
// index folder unless the arguments name one.
class EngineServiceProcess {
public:
    explicit EngineServiceProcess(const QStringList &arguments = {});
    ~EngineServiceProcess();
    bool started() const { return m_port != 0; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QProcess &process() { return m_process; }
    // The first line the service printed (with what it said on standard error when that was no "Listening").
    QByteArray firstLine() const { return m_firstLine; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_firstLine;
};
