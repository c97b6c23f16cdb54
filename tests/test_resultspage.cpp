#include "support/TestSupport.h"
class Test_resultspage : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QSKIP("to come"); }
};
TRAWLIX_TEST_MAIN(Test_resultspage)
#include "test_resultspage.moc"
