#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Where the tests keep the index of the machine's catalogue: a folder of the user's cache, outside any build
// folder, so that it is built once per machine and every build and clone reuses it.
QString MachineIndexRoot();

// The local engine service run as a separate process on a free port of 127.0.0.1. Unless the arguments name an
// index folder, the machine's catalogue is indexed in MachineIndexRoot() and a catalogue file in the build
// tree's test index folder (the service keeps each catalogue in a folder of its own there).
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
