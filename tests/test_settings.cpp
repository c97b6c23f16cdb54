// The settings store and the options saved as defaults, on a real settings file in a temporary config folder.
#include "support/WindowSupport.h"

#include "base/persistence/SettingsStore.h"
#include "gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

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
    }

    void saveWritesEveryKey()
    {
        Window w;
        Window &f = w;
        f.ui.chkLycos->setChecked(false);
        f.ui.chkMinimize->setChecked(true);
        f.ui.txtMax->setText(QStringLiteral("90"));
        f.ui.cboCol->setCurrentIndex(1);
        f.ui.cmdSaveSettings->click();
        const QList<QPair<const char *, const char *>> expected = {
            {"AutoMinimize", "1"}, {"TimeLimit", "90"}, {"AltaVista", "1"}, {"Excite", "1"},
            {"Infoseek", "1"},     {"Lycos", "0"},      {"Magellan", "1"},  {"Collection", "1"}};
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
            w.ui.cmdSaveSettings->click();
        }
        Window again;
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
