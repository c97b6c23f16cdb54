// Writes the program's icon, as the program draws it, to PNG files in the hicolor theme's layout:
//   trawlix-export-icon OUTPUT_DIR NAME  ->  OUTPUT_DIR/<n>x<n>/apps/NAME.png
#include "gui/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing needs a GUI application, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: trawlix-export-icon OUTPUT_DIR NAME\n");
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QSaveFile file(QStringLiteral("%1/%2.png").arg(folder, args[2]));
        if (!AppPixmap(size).save(&buffer, "PNG") || !QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
            || file.write(png) != png.size() || !file.commit()) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
