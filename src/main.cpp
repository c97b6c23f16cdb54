/*
 * Creates the Qt application, names it, and returns StartUp's result as the exit code.
 */
#include "gui/StartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trawlix"));
    QApplication::setOrganizationName(QStringLiteral("Trawlix"));
    return StartUp(app);
}
