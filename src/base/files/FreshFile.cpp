#include "base/files/FreshFile.h"

bool OpenFreshFile(QFile &file, const QString &path, QIODevice::OpenMode extra)
{
    if (file.isOpen())
        file.close();
    // Removing a link removes the link itself, whatever it points at.
    QFile::remove(path);
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | extra);
}
