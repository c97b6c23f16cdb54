#pragma once

class QApplication;

// The program's entry: shows the main window, whose load sequence fills it, and runs the event loop until
// Exit or the close button ends the program.
int StartUp(QApplication &app);
