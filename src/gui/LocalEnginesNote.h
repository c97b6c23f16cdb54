#pragma once

class QWidget;

// While the local engines are being prepared (the very first start indexes the package catalogue), a note on the
// search tab says so, with the progress; it goes once they are ready. It is made only then: a usual start costs a
// look for one file.
void ShowLocalEnginesNote(QWidget *searchTab);
