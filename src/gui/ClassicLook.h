#pragma once

#include <QPalette>

// The classic system colours: grey button face with white and grey bevels, a black dark shadow, navy selection
// with white text, white edit fields, pale yellow help pop-ups. The Windows style draws its bevels from these.
QPalette ClassicPalette();

// The program's look for every window, message box and help pop-up: the Windows style, the classic palette and
// the program's font, set on the application before the first window is made.
void ApplyClassicLook();
