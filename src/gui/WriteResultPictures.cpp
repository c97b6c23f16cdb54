// Build step: puts the results page's pictures into a program folder's Queries folder.
#include "base/files/ProgramDir.h"
#include "gui/ResultPictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing text needs the fonts of a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR\n", argv[0]);
        return 2;
    }
    SetProgramDir(QString::fromLocal8Bit(argv[1]));
    if (!EnsureResultPictures()) {
        std::fprintf(stderr, "%s: the pictures could not be written into %s/Queries\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
