#include "gui/StartUp.h"

#include "base/state/SearchState.h"
#include "gui/ClassicLook.h"
#include "gui/Form1.h"
#include "gui/ResultPictures.h"

#include <QApplication>

int StartUp(QApplication &app)
{
    ApplyClassicLook();
    // The results page shows these; a missing one is drawn again. The page works without them.
    EnsureResultPictures();
    // The ordinary teardown follows Exit at once: a transfer cancelled during a slow host lookup leaves the
    // lookup's thread behind instead of waiting for it (HttpRetriever).
    Form1 form1;
    form1.Load();
    return app.exec();
}
