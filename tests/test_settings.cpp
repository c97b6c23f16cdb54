// The settings store and the options saved as defaults, on a real settings file in a temporary config folder.
#include "support/WindowSupport.h"

#include "base/engines/EngineRequests.h"
#include "base/persistence/IniText.h"
#include "base/persistence/SavedOptions.h"
#include "base/persistence/SettingsStore.h"
#include "support/ProbeProcess.h"
#include "gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace TestSupport;

namespace {
QString Stored(const QString &key)
{
    return SettingsStore::Read(QStringLiteral("Trawlix"), QStringLiteral("Settings"), key, QStringLiteral("<none>"));
}
void Store(const QString &key, const QString &value)
{
    QVERIFY(SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Settings"), key, value));
}
// The options every save of these tests writes, as SaveOptions writes them.
bool SaveTheTestOptions(const std::function<void()> &pace = {})
{
    return SaveOptions(true, QStringLiteral("90"), {true, true, true, false, true}, 1, 0, pace);
}
const QByteArray kTestOptionLines = "AutoMinimize=1\nTimeLimit=90\nAltaVista=1\nExcite=1\nInfoseek=1\nLycos=0\n"
                                    "Magellan=1\nCollection=1\nResultOrder=0\n";

QByteArray ReadUserFile()
{
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteUserFile(const QByteArray &bytes)
{
    QFile::remove(SettingsFile());
    QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}
} // namespace

class TestSettings : public ProgramTest {
    Q_OBJECT

private slots:
    void storeMatchesNamesWithoutCase()
    {
        QCOMPARE(Stored(QStringLiteral("Lycos")), QStringLiteral("<none>"));
        Store(QStringLiteral("Infoseek"), QStringLiteral("0"));
        QCOMPARE(SettingsStore::Read(QStringLiteral("TRAWLIX"), QStringLiteral("settings"), QStringLiteral("InfoSeek"),
                                     QStringLiteral("1")),
                 QStringLiteral("0"));
        // Writing under another spelling replaces the one value instead of adding a second.
        Store(QStringLiteral("INFOSEEK"), QStringLiteral("1"));
        QSettings raw(SettingsFile(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(raw.childKeys(), Strings({"Infoseek"}));
        QCOMPARE(raw.value(QStringLiteral("Infoseek")).toString(), QStringLiteral("1"));
    }

    void storeKeepsTextAsText()
    {
        Store(QStringLiteral("TimeLimit"), QStringLiteral(" 1,5; x=\"y\" "));
        QCOMPARE(Stored(QStringLiteral("TimeLimit")), QStringLiteral(" 1,5; x=\"y\" "));
    }

    void firstRunDefaults()
    {
        Window w;
        for (QCheckBox *box : w.ui.engineCheck)
            QVERIFY(box->isChecked());
        QVERIFY(!w.ui.chkMinimize->isChecked());
        QCOMPARE(w.ui.txtMax->text(), QStringLiteral("45"));
        QCOMPARE(w.ui.cboCol->currentIndex(), 0);
        QCOMPARE(Find<QComboBox>(w.form.get(), "cboOrder")->currentText(), QStringLiteral("as the engines answered"));
    }

    void saveWritesEveryKey()
    {
        Window w;
        Window &f = w;
        f.ui.chkLycos->setChecked(false);
        f.ui.chkMinimize->setChecked(true);
        f.ui.txtMax->setText(QStringLiteral("90"));
        f.ui.cboCol->setCurrentIndex(1);
        Find<QComboBox>(f.form.get(), "cboOrder")->setCurrentIndex(1);
        f.ui.cmdSaveSettings->click();
        const QList<QPair<const char *, const char *>> expected = {
            {"AutoMinimize", "1"}, {"TimeLimit", "90"}, {"AltaVista", "1"}, {"Excite", "1"},
            {"Infoseek", "1"},     {"Lycos", "0"},      {"Magellan", "1"},  {"Collection", "1"},
            {"ResultOrder", "1"}};
        for (const auto &[key, value] : expected)
            QCOMPARE(Stored(QLatin1String(key)), QLatin1String(value));
        QSettings raw(SettingsFile(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Settings"));
        QVERIFY(raw.childKeys().contains(QStringLiteral("Infoseek")));
    }

    void savedOptionsSurviveARestart()
    {
        {
            Window w;
            w.ui.chkExcite->setChecked(false);
            w.ui.chkInfoseek->setChecked(false);
            w.ui.txtMax->setText(QStringLiteral("12"));
            w.ui.cboCol->setCurrentIndex(1);
            Find<QComboBox>(w.form.get(), "cboOrder")->setCurrentIndex(1);
            w.ui.cmdSaveSettings->click();
        }
        Window again;
        QCOMPARE(Find<QComboBox>(again.form.get(), "cboOrder")->currentText(), QStringLiteral("best first"));
        QVERIFY(!again.ui.chkExcite->isChecked());
        QVERIFY(!again.ui.chkInfoseek->isChecked()); // saved as "Infoseek", read as "InfoSeek"
        QVERIFY(again.ui.chkLycos->isChecked());
        QCOMPARE(again.ui.txtMax->text(), QStringLiteral("12"));
        QCOMPARE(again.ui.cboCol->currentText(), QStringLiteral("Usenet Articles"));
    }

    void restoreAfterUnsavedChanges()
    {
        Store(QStringLiteral("TimeLimit"), QStringLiteral("90"));
        Window w;
        Window &f = w;
        f.ui.chkExcite->setChecked(false); // nothing stored under Excite: the default checks it again
        f.ui.txtMax->setText(QStringLiteral("30"));
        f.ui.cmdRestore->click();
        QVERIFY(f.ui.chkExcite->isChecked());
        QCOMPARE(f.ui.txtMax->text(), QStringLiteral("90"));
    }

    void timeLimitValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("message");
        QTest::newRow("number") << "60" << "60" << false;
        QTest::newRow("word of letters") << "soon" << "45" << true;
        QTest::newRow("empty text") << "" << "" << false;
    }
    void timeLimitValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(bool, message);
        Store(QStringLiteral("TimeLimit"), stored);
        if (message)
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        Window w;
        QCOMPARE(w.ui.txtMax->text(), field);
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 message ? Strings({"Only numbers are allowed in this field."}) : QStringList{});
    }

    void valuesTheControlsCannotTake_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("check state 2") << "Lycos" << "2";
        QTest::newRow("check state -1") << "AltaVista" << "-1";
        QTest::newRow("check state word") << "Magellan" << "yes";
        QTest::newRow("minimize 7") << "AutoMinimize" << "7";
        QTest::newRow("collection 2") << "Collection" << "2";
        QTest::newRow("collection word") << "Collection" << "news";
        QTest::newRow("collection huge") << "Collection" << "99999";
        QTest::newRow("order 2") << "ResultOrder" << "2";
        QTest::newRow("order word") << "ResultOrder" << "best";
    }
    void valuesTheControlsCannotTake()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Store(key, value);
        Window w;
        for (QCheckBox *box : w.ui.engineCheck)
            QVERIFY(box->isChecked());
        QVERIFY(!w.ui.chkMinimize->isChecked());
        QCOMPARE(w.ui.cboCol->currentIndex(), 0);
        QCOMPARE(Find<QComboBox>(w.form.get(), "cboOrder")->currentIndex(), 0);
    }

    // However Trawlix is started, the user's file holds what the user saved and nothing else: the local engine
    // service's hosts come from the program folder (local-engines.conf) and never reach the file, the user's own
    // hosts win over them and stay as they were, and the next start finds every option saved.
    void savedOptionsSurviveEveryStart_data()
    {
        QTest::addColumn<QByteArray>("before"); // the user's file when Trawlix starts; null: none yet
        QTest::addColumn<QString>("ownExcite"); // the user's own host for Excite, empty: none
        QTest::newRow("no file yet") << QByteArray() << QString();
        QTest::newRow("a file") << QByteArray("[Settings]\nTimeLimit=20\nMagellan=0\n\n[Other]\nkept=yes\n")
                                << QString();
        QTest::newRow("a file with engines of your own")
            << QByteArray("[settings]\nTimeLimit=20\n\n[ENGINES]\nexcite=my.server:81\nLycos=\n\n[Other]\nkept=yes\n")
            << QStringLiteral("my.server:81");
    }
    void savedOptionsSurviveEveryStart()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, ownExcite);
        QFile::remove(SettingsFile());
        if (!before.isNull()) {
            QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
            QFile user(SettingsFile());
            QVERIFY(user.open(QIODevice::WriteOnly) && user.write(before) == before.size());
        }
        const auto serviceAt = [&](int port) {
            QByteArray lines;
            for (const EngineRequestRow &row : EngineRequestTable())
                lines += QByteArray(row.name) + "=127.0.0.1:" + QByteArray::number(port) + '\n';
            folder->write(QStringLiteral("local-engines.conf"), lines);
        };
        const auto verifyHosts = [&](const QString &local) {
            for (int engine = 0; engine < EngineCount; ++engine) {
                const QString expected = engine == Excite && !ownExcite.isEmpty() ? ownExcite
                    : local.isEmpty() ? QLatin1String(EngineRequestTable()[size_t(engine)].defaultHost)
                                      : local;
                QCOMPARE(EngineHost(engine), expected);
            }
        };
        serviceAt(4711);
        {
            Window run;
            verifyHosts(QStringLiteral("127.0.0.1:4711"));
            run.ui.txtMax->setText(QStringLiteral("90"));
            run.ui.chkLycos->setChecked(false);
            run.ui.cmdSaveSettings->click();
            // The service died and was started again on another port: the run asks there, and a save after it
            // is kept as well.
            serviceAt(4712);
            verifyHosts(QStringLiteral("127.0.0.1:4712"));
            run.ui.chkExcite->setChecked(false);
            run.ui.cmdSaveSettings->click();
        }
        QFile saved(SettingsFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray content = saved.readAll();
        QVERIFY2(!content.contains("127.0.0.1"), content.constData());
        if (before.contains("kept=yes"))
            QVERIFY2(content.contains("kept=yes"), content.constData());
        if (!ownExcite.isEmpty())
            QVERIFY2(content.contains("excite=my.server:81") && content.contains("Lycos=\n"), content.constData());
        else
            QVERIFY2(!content.contains("ngines"), content.constData());

        // The next start, once with the service gone and once with a service again, finds every option saved.
        for (bool withService : {false, true}) {
            if (withService)
                serviceAt(4713);
            else
                QFile::remove(folder->path(QStringLiteral("local-engines.conf")));
            Window next;
            QCOMPARE(next.ui.txtMax->text(), QStringLiteral("90"));
            QVERIFY(!next.ui.chkLycos->isChecked());
            QVERIFY(!next.ui.chkExcite->isChecked());
            // An option the run loaded from the file and saved again unchanged.
            QCOMPARE(next.ui.chkMagellan->isChecked(), !before.contains("Magellan=0"));
            verifyHosts(withService ? QStringLiteral("127.0.0.1:4713") : QString());
        }
    }

    // Two runs at once, each with its own program folder and its own service, and this one as a third: each
    // asks its own service, each save is seen by the others at once, and the last save is what stays.
    void twoRunsAtOnce()
    {
        QVERIFY(SettingsStore::Write(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QStringLiteral("Excite"),
                                     QStringLiteral("my.server:81")));
        QTemporaryDir folders[2];
        QList<std::shared_ptr<ProbeProcess>> runs;
        for (int i = 0; i < 2; ++i) {
            QFile local(folders[i].filePath(QStringLiteral("local-engines.conf")));
            QVERIFY(local.open(QIODevice::WriteOnly));
            for (const EngineRequestRow &row : EngineRequestTable())
                local.write(QByteArray(row.name) + "=127.0.0.1:" + QByteArray::number(4720 + i) + '\n');
            local.close();
            runs << std::make_shared<ProbeProcess>(QStringLiteral(TRAWLIX_PROBE_BINARY),
                                                   QStringList{QStringLiteral("--program-dir"), folders[i].path()});
        }
        for (int i = 0; i < 2; ++i) {
            const QString local = QStringLiteral("=127.0.0.1:%1").arg(4720 + i);
            QCOMPARE(runs[i]->ask("hosts"),
                     QStringList({QStringLiteral("AltaVista") + local, QStringLiteral("Excite=my.server:81"),
                                  QStringLiteral("Infoseek") + local, QStringLiteral("Lycos") + local,
                                  QStringLiteral("Magellan") + local}));
        }
        QCOMPARE(runs[0]->ask("save 30"), Strings({"saved"}));
        QCOMPARE(runs[1]->ask("load"), Strings({"30"}));
        QCOMPARE(runs[1]->ask("save 60"), Strings({"saved"}));
        QCOMPARE(runs[0]->ask("load"), Strings({"60"}));
        {
            Window third;
            QCOMPARE(third.ui.txtMax->text(), QStringLiteral("60"));
            third.ui.txtMax->setText(QStringLiteral("75"));
            third.ui.cmdSaveSettings->click();
        }
        QCOMPARE(runs[0]->ask("load"), Strings({"75"}));
        QCOMPARE(runs[0]->finish(), 0);
        QCOMPARE(runs[1]->ask("save 80"), Strings({"saved"}));
        QCOMPARE(runs[1]->finish(), 0);
        QCOMPARE(Stored(QStringLiteral("TimeLimit")), QStringLiteral("80"));
        QCOMPARE(SettingsStore::Read(QStringLiteral("Trawlix"), QStringLiteral("Engines"), QStringLiteral("Excite"), {}),
                 QStringLiteral("my.server:81"));
        QFile saved(SettingsFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains("127.0.0.1"));
    }

    // A save changes only the lines of its own keys in [Settings], and adds the missing ones at the end of that
    // section (or the section at the end of the file); every other byte of a file edited by hand stays.
    void saveChangesOnlyItsOwnLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray all = kTestOptionLines;
        QTest::newRow("hand-edited")
            << QByteArray("# my notes\nno equals sign here\n[Settings]\nnote=keep me, please; really\n"
                          "path=C:\\Users\\me\\x\nTimeLimit=20\n\n[Other]\nx=1\n")
            << QByteArray("# my notes\nno equals sign here\n[Settings]\nnote=keep me, please; really\n"
                          "path=C:\\Users\\me\\x\nTimeLimit=90\nAutoMinimize=1\nAltaVista=1\nExcite=1\nInfoseek=1\n"
                          "Lycos=0\nMagellan=1\nCollection=1\nResultOrder=0\n\n[Other]\nx=1\n");
        QTest::newRow("keys and section in other spellings, CR LF kept")
            << QByteArray("[settings]\r\n timelimit = 20\r\nINFOSEEK=0\r\n; a comment\r\n")
            << QByteArray("[settings]\r\ntimelimit=90\r\nINFOSEEK=1\r\n; a comment\r\nAutoMinimize=1\r\n"
                          "AltaVista=1\r\nExcite=1\r\nLycos=0\r\nMagellan=1\r\nCollection=1\r\nResultOrder=0\r\n");
        QTest::newRow("no section yet, last line unended")
            << QByteArray("[Engines]\nExcite=my.server:81") << QByteArray("[Engines]\nExcite=my.server:81\n\n[Settings]\n") + all;
        QTest::newRow("the same key in another section stays")
            << QByteArray("[Other]\nTimeLimit=5\n[Settings]\nTimeLimit=6\n")
            << QByteArray("[Other]\nTimeLimit=5\n[Settings]\nTimeLimit=90\nAutoMinimize=1\nAltaVista=1\nExcite=1\n"
                          "Infoseek=1\nLycos=0\nMagellan=1\nCollection=1\nResultOrder=0\n");
        QTest::newRow("empty file") << QByteArray("") << QByteArray("[Settings]\n") + all;
    }
    void saveChangesOnlyItsOwnLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteUserFile(before);
        QVERIFY(SaveTheTestOptions());
        QCOMPARE(ReadUserFile(), after);
        // What the program reads back is what it saved.
        const SavedOptions options = LoadSavedOptions();
        QCOMPARE(options.timeLimit, QStringLiteral("90"));
        QCOMPARE(options.engines[size_t(Lycos)], std::optional<bool>(false));
        QCOMPARE(options.collection, std::optional<int>(1));
    }

    // The settings file's values read as the platform's store reads them, and written so that it reads them back.
    void valuesAsThePlatformStoreHasThem_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"45", " 1,5; x=\"y\" ", "a\\b", "tab\there", "new\nline", "\xc3\xa9\xe6\x97\xa5", "@at",
                                 "a=b", "x;y", "a,b", "  lead", "trail ", "#hash", "[br]", "", "q'"})
            QTest::newRow(text) << QString::fromUtf8(text);
        QTest::newRow("control then digit") << QStringLiteral("a") + QChar(1) + QStringLiteral("7b");
    }
    void valuesAsThePlatformStoreHasThem()
    {
        QFETCH(QString, text);
        // Ours, read by the platform's store.
        WriteUserFile("[Settings]\nvalue=" + IniText::RawValue(text) + "\n");
        {
            QSettings raw(SettingsFile(), QSettings::IniFormat);
            QCOMPARE(raw.value(QStringLiteral("Settings/value")).toString(), text);
        }
        // The platform store's, read by ours.
        QFile::remove(SettingsFile());
        {
            QSettings raw(SettingsFile(), QSettings::IniFormat);
            raw.setValue(QStringLiteral("Settings/value"), text);
        }
        QCOMPARE(Stored(QStringLiteral("value")), text);
    }

    // Values written by hand read as the platform's store reads them.
    void handWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks") << QByteArray("v =  a b  ") << QStringLiteral("a b");
        QTest::newRow("comment") << QByteArray("v=\"a;b\" ; c") << QStringLiteral("a;b");
        QTest::newRow("list") << QByteArray("v=keep me, please; really") << QString();
        QTest::newRow("unknown escapes") << QByteArray("v=C:\\Users\\me\\x") << QStringLiteral("C:serse");
        QTest::newRow("hex") << QByteArray("v=\\x41") << QStringLiteral("A");
    }
    void handWrittenValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        WriteUserFile("[Settings]\n" + line + "\n");
        QSettings raw(SettingsFile(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Settings/v")).toString(), text); // the platform's store agrees
        QCOMPARE(Stored(QStringLiteral("v")), text);
    }

    // A FIFO or a folder in the settings file's place: the window starts with the defaults at once, a save says it
    // failed, and the entry stays as it was.
    void oddEntryInPlaceOfTheSettingsFile_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("folder") << false;
    }
    void oddEntryInPlaceOfTheSettingsFile()
    {
        QFETCH(bool, fifo);
        QFile::remove(SettingsFile());
        QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(SettingsFile()));
        {
            Window w;
            QCOMPARE(w.ui.txtMax->text(), QStringLiteral("45"));
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
            w.ui.cmdSaveSettings->click();
            QCOMPARE(MessageBoxTesting::ShownTexts(),
                     Strings({"Your settings could not be saved: the settings store cannot be written."}));
        }
        QFileInfo info(SettingsFile());
        QVERIFY(fifo ? !info.isFile() && !info.isDir() && info.exists() : info.isDir());
        if (fifo)
            QFile::remove(SettingsFile());
        else
            QDir(SettingsFile()).removeRecursively();
    }

    // A long file is read in pieces with the window live between them, wherever its lines end, and a save keeps
    // every byte of it.
    void longFileIsReadInPieces()
    {
        QByteArray junk;
        for (int i = 0; junk.size() < 3 * 1024 * 1024; ++i)
            junk += "[Junk" + QByteArray::number(i % 7) + "]\nkey" + QByteArray::number(i) + "=value\n";
        junk += QByteArray(2 * 1024 * 1024, 'x') + "\n"; // one line longer than a piece
        const QByteArray before = junk + "[Settings]\nTimeLimit=33\n";
        WriteUserFile(before);
        int paces = 0;
        QCOMPARE(LoadSavedOptions([&] { ++paces; }).timeLimit, QStringLiteral("33"));
        QVERIFY2(paces >= 5, qPrintable(QString::number(paces)));
        paces = 0;
        QVERIFY(SaveTheTestOptions([&] { ++paces; }));
        QVERIFY(paces >= 5);
        QByteArray expected = kTestOptionLines;
        expected.replace("TimeLimit=90\n", "");
        QCOMPARE(ReadUserFile(), junk + "[Settings]\nTimeLimit=90\n" + expected);
    }

    // A save waits while another window (or the platform's store) holds the file's lock, and then writes its
    // whole set: nothing of it reaches the file before.
    void saveWaitsForAnotherSave()
    {
        WriteUserFile("[Settings]\nTimeLimit=20\n");
        auto other = std::make_unique<QLockFile>(SettingsFile() + QStringLiteral(".lock"));
        QVERIFY(other->tryLock(0));
        int paces = 0;
        QVERIFY(SaveTheTestOptions([&] {
            ++paces;
            QCOMPARE(ReadUserFile(), QByteArray("[Settings]\nTimeLimit=20\n"));
            if (paces == 3)
                other.reset(); // the other save ends
        }));
        QVERIFY(paces >= 3);
        QByteArray expected = kTestOptionLines;
        expected.replace("TimeLimit=90\n", "");
        QCOMPARE(ReadUserFile(), "[Settings]\nTimeLimit=90\n" + expected);
    }

    void storeThatCannotBeWrittenSaysSo()
    {
        // The store's folder is taken by a plain file, so nothing can be written there (whatever our rights).
        const QString folderPath = QFileInfo(SettingsFile()).path();
        QDir(folderPath).removeRecursively();
        QFile blocker(folderPath);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Window w;
        w.ui.chkLycos->setChecked(false);
        MessageBoxTesting::QueueAnswer(BoxAnswer::Ok);
        w.ui.cmdSaveSettings->click();
        QFile::remove(folderPath);
        QCOMPARE(MessageBoxTesting::ShownTexts(),
                 Strings({"Your settings could not be saved: the settings store cannot be written."}));
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestSettings)
#include "test_settings.moc"
