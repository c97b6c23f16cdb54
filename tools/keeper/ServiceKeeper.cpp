#include "ServiceKeeper.h"

#include "IndexProgress.h"
#include "KeeperSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kGiveUpAfter = 3;       // ends in a row without answering
constexpr int kRestartDelayMs = 1000; // a service that dies at once is not started again in a tight loop
constexpr int kStopWaitMs = 30000;    // then it is killed
const QByteArray kListening = QByteArrayLiteral("Listening");

void Log(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
}
} // namespace

ServiceKeeper::ServiceKeeper(Files files, QObject *parent)
    : QObject(parent), m_files(std::move(files)), m_preparing(QDir(m_files.state).filePath(QStringLiteral("preparing.lock")))
{
    // Indexing takes as long as it takes: only a lock whose keeper has gone is stale.
    m_preparing.setStaleLockTime(0);
}

ServiceKeeper::~ServiceKeeper() = default;

void ServiceKeeper::Start()
{
    QFile::remove(QDir(m_files.state).filePath(QStringLiteral("progress"))); // left by a keeper that was killed
    StartService();
}

void ServiceKeeper::StartService()
{
    if (!m_preparing.isLocked())
        m_preparing.lock(); // without it (a folder in its place) the program simply finds no preparation
    m_answered = false;
    m_outputStart.clear();
    m_errorLine.clear();
    m_output.close();
    if (!OpenPlainFileToWrite(m_output, QDir(m_files.state).filePath(QStringLiteral("service.out"))))
        Log("Cannot write " + QFile::encodeName(QDir(m_files.state).filePath(QStringLiteral("service.out"))) + "\n");
    m_service = new QProcess(this);
    m_service->setProgram(m_files.service);
    m_service->setArguments(m_files.options + QStringList{QStringLiteral("--engines-file"), m_files.hosts});
    m_service->setStandardInputFile(QProcess::nullDevice());
    m_service->setChildProcessModifier([] { EndWithParent(); });
    connect(m_service, &QProcess::readyReadStandardOutput, this, &ServiceKeeper::ReadOutput);
    connect(m_service, &QProcess::readyReadStandardError, this, &ServiceKeeper::ReadErrors);
    connect(m_service, &QProcess::finished, this, &ServiceKeeper::Ended);
    connect(m_service, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended(127, QProcess::NormalExit); // as a shell says of a program it cannot run
    });
    m_service->start();
}

void ServiceKeeper::ReadOutput()
{
    const QByteArray bytes = m_service->readAllStandardOutput();
    if (m_output.isOpen()) {
        m_output.write(bytes);
        m_output.flush();
    }
    // Its first line says it answers; local-engines.conf is written by then.
    if (m_outputStart.size() < kListening.size())
        m_outputStart += bytes.left(kListening.size() - m_outputStart.size());
    if (!m_answered && m_outputStart == kListening)
        Prepared();
}

// The service's standard error goes to the log (the keeper's own standard error) as it comes; its progress lines
// are shown to the program and the launcher until it answers.
void ServiceKeeper::ReadErrors()
{
    const QByteArray bytes = m_service->readAllStandardError();
    Log(bytes);
    m_errorLine += bytes;
    qsizetype end = 0;
    while ((end = m_errorLine.indexOf('\n')) >= 0) {
        const std::optional<int> percent = IndexProgressOf(QByteArrayView(m_errorLine).first(end));
        if (percent && !m_answered)
            ShowProgress(*percent);
        m_errorLine.remove(0, end + 1);
    }
    if (m_errorLine.size() > 4096) // no progress line is that long
        m_errorLine.clear();
}

void ServiceKeeper::ShowProgress(int percent)
{
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    // Written whole or not at all: a reader never finds half a number.
    QSaveFile file(QDir(m_files.state).filePath(QStringLiteral("progress")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(percent) + '\n');
        file.commit();
    }
}

void ServiceKeeper::Prepared()
{
    m_answered = true;
    m_shownPercent = -1;
    // The lock goes first: whoever finds the progress gone finds the preparation over.
    m_preparing.unlock();
    QFile::remove(QDir(m_files.state).filePath(QStringLiteral("progress")));
}

void ServiceKeeper::Ended(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (!m_service || m_service->property("ended").toBool())
        return; // a service that failed to start reports it twice
    m_service->setProperty("ended", true);
    ReadOutput();
    ReadErrors();
    m_service->deleteLater();
    m_service = nullptr;
    if (m_stopping) {
        Finish();
        return;
    }
    // As a shell reports it: a service ended by a signal has 128 and the signal's number.
    const int status = exitStatus == QProcess::CrashExit ? 128 + exitCode : exitCode;
    // Until the new service writes its address, Trawlix finds the old one refused: its status lines say so.
    m_quickFailures = m_answered ? 0 : m_quickFailures + 1;
    if (m_quickFailures >= kGiveUpAfter) {
        Log("The engine service ended three times without answering (status " + QByteArray::number(status)
            + "); not starting it again.\n");
        Finish();
        return;
    }
    Log("The engine service ended (status " + QByteArray::number(status) + "); starting it again.\n");
    QTimer::singleShot(kRestartDelayMs, this, [this] {
        if (!m_stopping)
            StartService();
    });
}

void ServiceKeeper::Stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    if (!m_service) {
        Finish();
        return;
    }
    m_service->terminate();
    if (!m_service->waitForFinished(kStopWaitMs)) {
        m_service->kill();
        m_service->waitForFinished(-1);
    }
    if (m_service)
        Ended(m_service->exitCode(), m_service->exitStatus());
}

void ServiceKeeper::Finish()
{
    m_stopping = true;
    QFile::remove(m_files.hosts);
    m_preparing.unlock();
    QFile::remove(QDir(m_files.state).filePath(QStringLiteral("progress")));
    QCoreApplication::exit(0);
}
