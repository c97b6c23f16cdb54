#pragma once

#include "app/SearchState.h"
#include "ui/Form1.h"
#include "ui/MessageBox.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Everything a test program shares: a temporary program folder with its Queries folder, a temporary settings
// folder, queued message-box answers and a recorder for the documents the program opens.
namespace TestSupport {

// A file of the source tree.
inline QString SourcePath(const QString &relative)
{
    return QStringLiteral(TRAWLIX_SOURCE_DIR "/") + relative;
}

// Call once from main before the application object exists.
void PrepareProcess();

// A fresh program folder (with an empty Queries folder) set as ProgramDir.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withQueries = true);
    QString path(const QString &relative = QString()) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    // Writes the file that the program names so ("\\Queries\\Excite.htm").
    void writeProgramFile(const char *programName, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// The settings folder of this test process; emptied by ClearSettings.
QString SettingsFile();
void ClearSettings();

// Points the engine hosts of the settings store (section "Engines") at `host`: all five, or the given ones.
void PointEnginesAt(const QString &host, std::initializer_list<int> engines = {0, 1, 2, 3, 4});

// Documents handed to the browser since the last reset.
QStringList OpenedDocuments();

// Resets the box queue, the recorded boxes and documents, and the yield hook.
void ResetRecorders();

// Fails the current test when a box was shown without a queued answer.
bool NoUnansweredBoxes();

// A window with its own state, loaded as at start-up.
struct Window {
    SearchState state;
    std::unique_ptr<Form1> form;
    explicit Window(bool load = true);
    ~Window();
};

// The base of a test class whose every test runs in a fresh program folder with empty settings, and fails when
// a message box had no queued answer.
class ProgramTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<ProgramFolder> folder;
protected slots:
    void init();
    void cleanup();
};

} // namespace TestSupport

#define TRAWLIX_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                  \
    {                                                                                                                 \
        TestSupport::PrepareProcess();                                                                                \
        QApplication app(argc, argv);                                                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                      \
        TestObject tc;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&tc, argc, argv);                                                                         \
    }

#define VERIFY_NO_UNANSWERED_BOXES() QVERIFY2(TestSupport::NoUnansweredBoxes(), "a message box had no queued answer")
