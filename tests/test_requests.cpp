#include "support/TestSupport.h"
class Test_requests : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_requests)
#include "test_requests.moc"
