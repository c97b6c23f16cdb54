#include "support/TestSupport.h"
class Test_window : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_window)
#include "test_window.moc"
