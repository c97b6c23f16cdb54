#pragma once

#include "base/run/MessageBoxes.h"
#include "base/state/AnswerReadingTable.h"
#include "base/state/EngineRequestTable.h"

#include "AnswerPages.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Everything a test program shares: a temporary program folder with its Queries folder, a temporary settings
// folder, queued message-box answers and a recorder for the documents the program opens.
namespace TestSupport {

// A file of the source tree.
inline QString SourcePath(const QString &relative)
{
    return QStringLiteral(TRAWLIX_SOURCE_DIR "/") + relative;
}

// Texts written as literals.
inline QStringList Strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// `n` results of one made-up site: "http://<prefix>.example/<i>", titled "<prefix> <i>", score 50.
inline QList<AnswerResult> Results(const QByteArray &prefix, int n)
{
    QList<AnswerResult> results;
    for (int i = 0; i < n; ++i)
        results << AnswerResult{"http://" + prefix + ".example/" + QByteArray::number(i),
                                prefix + " " + QByteArray::number(i), "About " + prefix, 50};
    return results;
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

// Adds a recorder of a test program's own to what ResetRecorders resets.
void AlsoOnReset(std::function<void()> reset);

// Resets the box queue, the recorded boxes and the yield hook.
void ResetRecorders();

// Fails the current test when a box was shown without a queued answer.
bool NoUnansweredBoxes();

// The base of a test class whose every test runs in a fresh program folder with empty settings, and fails when
// a message box had no queued answer or a queued answer was left unused.
class ProgramTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<ProgramFolder> folder;
protected slots:
    void init();
    void cleanup();
};

} // namespace TestSupport

// The main of a test program that needs no window.
#define TRAWLIX_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                  \
    {                                                                                                                 \
        TestSupport::PrepareProcess();                                                                                \
        QCoreApplication app(argc, argv);                                                                             \
        TestObject tc;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&tc, argc, argv);                                                                         \
    }

#define VERIFY_NO_UNANSWERED_BOXES() QVERIFY2(TestSupport::NoUnansweredBoxes(), "a message box had no queued answer")
