#include "support/TestSupport.h"
class Test_extraction : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_extraction)
#include "test_extraction.moc"
