#include "support/TestSupport.h"
class Test_settings : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_settings)
#include "test_settings.moc"
