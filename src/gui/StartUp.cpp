#include "gui/StartUp.h"

#include "base/state/SearchState.h"
#include "gui/Form1.h"

#include <QApplication>
#include <QStyleFactory>

int StartUp(QApplication &app)
{
    // The classic look: frames with their captions on the border line.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    SearchState state;
    Form1 form1(state);
    form1.Load();
    return app.exec();
}
