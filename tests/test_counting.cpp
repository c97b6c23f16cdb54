#include "support/TestSupport.h"
class Test_counting : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_counting)
#include "test_counting.moc"
