#pragma once

#include <QProcess>
#include <QStringList>

// Talks to tests/probe/ProgramProbe.cpp, the stand-in for the program, running as a process of its own (started
// directly or by the launcher): one command out, its answer's lines back.
class ProbeProcess {
public:
    ProbeProcess(const QString &program, const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    ~ProbeProcess() { finish(); }

    // The answer's lines without the closing "end"; empty when the probe has gone or took longer than `waitMs`
    // (a failure deadline: the first command through the launcher may wait for the service to index).
    QStringList ask(const QByteArray &command, int waitMs = 180000)
    {
        QStringList lines;
        if (m_process.write(command + '\n') < 0)
            return {};
        for (;;) {
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(waitMs))
                    return {};
            }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line == QLatin1String("end"))
                return lines;
            lines << line;
        }
    }

    // Ends the probe as closing the window ends the program; its exit code, -1 when it did not end.
    int finish()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode();
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};
