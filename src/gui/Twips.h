#pragma once

#include <QtMath>

// Layouts are given in twips: 1440 to the inch, 15 to a logical pixel. Qt scales logical pixels for the screen.
inline int Px(int twips) { return qRound(twips / 15.0); }

