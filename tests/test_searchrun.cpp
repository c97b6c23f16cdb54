#include "support/TestSupport.h"
class Test_searchrun : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_searchrun)
#include "test_searchrun.moc"
