#pragma once

#include <QString>

class Form1;
struct SearchState;

// Enter in the query box to the hand-off to the browser, for everyday queries against the local engine service at
// `host`, through the window's own search run. `openedAt` is set (from `clock`) by the bench's document opener.
void EverydaySearchRows(Form1 &form, SearchState &state, const QString &host, const qint64 &openedAt,
                        const class QElapsedTimer &clock);

// From starting the launcher (desktop/trawlix-launcher) to the main window shown on the X display, with the local
// engine service's index on disk: what a user waits for at every start after the first. Needs a display and
// xdotool; says so otherwise.
void LauncherStartRows();
