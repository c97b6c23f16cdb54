#include "support/TestSupport.h"
class Test_history : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_history)
#include "test_history.moc"
