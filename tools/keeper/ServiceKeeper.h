#pragma once

#include <QFile>
#include <QLockFile>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Keeps one engine service running for a program folder: starts it, starts it again when it dies (giving up after
// three ends in a row without answering), and stops it, removing the folder's local-engines.conf, when told to.
//
// Until a service answers, the keeper holds the lock `preparing.lock` in the service's folder and writes how far
// the service's indexing got into `progress` there (a number 0 to 100): the program, finding no local-engines.conf
// but that lock held, knows its local engines are being prepared. The lock is a QLockFile, so the program finds
// the lock of a killed keeper stale.
class ServiceKeeper : public QObject {
    Q_OBJECT
public:
    struct Files {
        QString state;         // the service's folder: its log, its output, the preparing lock and progress
        QString hosts;         // local-engines.conf, which the service writes once it answers
        QString service;       // the service's program
        QStringList options;   // its options, before --engines-file
    };
    explicit ServiceKeeper(Files files, QObject *parent = nullptr);
    ~ServiceKeeper() override;

    void Start();
    // Stops the service (when it runs), removes local-engines.conf and ends the event loop.
    void Stop();

private:
    void StartService();
    void Ended(int exitCode, QProcess::ExitStatus exitStatus);
    void ReadOutput();
    void ReadErrors();
    void ShowProgress(int percent);
    void Prepared();
    void Finish();

    Files m_files;
    QProcess *m_service = nullptr;
    QFile m_output;            // the service's standard output, as service.out
    QByteArray m_outputStart;  // the first bytes of its standard output
    QByteArray m_errorLine;    // the start of a line of its standard error
    QLockFile m_preparing;
    int m_shownPercent = -1;
    int m_quickFailures = 0;
    bool m_answered = false;   // the running service said it is listening
    bool m_stopping = false;
};
