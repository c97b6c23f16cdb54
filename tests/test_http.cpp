#include "support/TestSupport.h"
class Test_http : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_http)
#include "test_http.moc"
