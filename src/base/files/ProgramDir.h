#pragma once

#include <QString>
#include <QStringList>

// ProgramDir is the folder of the executable; every data file lies below it. Tests point it elsewhere.
QString ProgramDir();
void SetProgramDir(const QString &dir);

// Resolves a relative name as the program writes it ("\Queries\InfoSeek.htm") below ProgramDir. Each component
// is matched without regard to case: an existing entry wins, otherwise the name stays as written.
QString ProgramPath(const QString &relativeName);

// Deletes every plain file and every symbolic link (dangling or not; the link, never its target) that a wildcard
// pattern ("\Queries\*.htm") matches below ProgramDir, names compared without regard to case; failures are skipped.
void DeleteMatchingFiles(const QString &relativePattern);
