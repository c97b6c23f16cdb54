#include "gui/StartUp.h"

#include "base/state/SearchState.h"
#include "gui/ClassicLook.h"
#include "gui/Form1.h"
#include "gui/ResultPictures.h"

#include <QApplication>
#include <QClipboard>

#include <cstdio>
#include <cstdlib>

int StartUp(QApplication &app)
{
    ApplyClassicLook();
    // The results page shows these; a missing one is drawn again. The page works without them.
    EnsureResultPictures();
    int code = 0;
    {
        SearchState state;
        Form1 form1(state);
        form1.Load();
        code = app.exec();
    }
    // Every file has been closed and every setting synced by now. What remains is Qt's own teardown, which waits
    // for host lookups that an abandoned search left running: they cannot be cancelled and may take seconds.
    // Only text copied from the program still needs that teardown, to hand it to the desktop's clipboard.
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
