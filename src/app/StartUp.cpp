/*
 * Runs the program; the state is created first, so it outlives the window built on it.
 */
#include "app/StartUp.h"

#include "app/SearchState.h"
#include "ui/Form1.h"

#include <QApplication>

int StartUp(QApplication &app)
{
    SearchState state;
    Form1 form1(state);
    form1.Load();
    return app.exec();
}
