// trawlix-keeper: keeps the local engine service of one program folder running for as long as a Trawlix of that
// folder runs. The launcher starts it in the background, with its standard error appended to the service's log.
//
//   trawlix-keeper --state DIR --hosts FILE [--service PROGRAM] [--lock-fd N] [-- SERVICE-OPTION...]
// DIR holds the keeper's locks (keeper.lock: one keeper per folder; users.lock: held shared by every launcher
// while its Trawlix runs), the service's log and output, and while the service is being prepared the lock
// preparing.lock and the file progress. FILE is the folder's local-engines.conf, written by the service once it
// answers and removed by the keeper when the last Trawlix has ended. PROGRAM: trawlix-engines beside the keeper
// unless named. N: the descriptor through which the launcher holds keeper.lock for this keeper.
#include "KeeperSystem.h"
#include "ServiceKeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {
int Usage()
{
    std::fprintf(stderr, "Usage: trawlix-keeper --state DIR --hosts FILE [--service PROGRAM] [--lock-fd N] "
                         "[-- SERVICE-OPTION...]\n");
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ServiceKeeper::Files files;
    files.service = QCoreApplication::applicationDirPath() + QStringLiteral("/trawlix-engines");
    int lockFd = -1;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--")) {
            files.options = arguments.mid(i + 1);
            break;
        }
        if (i + 1 >= arguments.size())
            return Usage();
        const QString &value = arguments[++i];
        if (option == QLatin1String("--state"))
            files.state = value;
        else if (option == QLatin1String("--hosts"))
            files.hosts = value;
        else if (option == QLatin1String("--service"))
            files.service = value;
        else if (option == QLatin1String("--lock-fd") && value.toInt() > 2)
            lockFd = value.toInt();
        else
            return Usage();
    }
    if (files.state.isEmpty() || files.hosts.isEmpty() || files.service.isEmpty())
        return Usage();

    const QDir state(files.state);
    if (!HoldLockForLife(state.filePath(QStringLiteral("keeper.lock")), lockFd))
        return 0; // another keeper was started at the same moment and runs
    QFile::resize(state.filePath(QStringLiteral("service.log")), 0); // a log of this keeper's services only

    ServiceKeeper keeper(files);
    WatchUsersLock(state.filePath(QStringLiteral("users.lock")), &keeper, [&keeper] { keeper.Stop(); });
    StopOnSignals(&keeper, [&keeper] { keeper.Stop(); });
    keeper.Start();
    return QCoreApplication::exec();
}
