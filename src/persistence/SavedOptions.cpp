// The options saved as defaults: "Save Settings as Default", "Restore Saved Settings" and the load at start-up.
#include "app/QueryEncoding.h"
#include "persistence/SettingsStore.h"
#include "ui/Form1.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
const QString kApplication = QStringLiteral("Trawlix");
const QString kSection = QStringLiteral("Settings");

QString Read(const QString &key, const QString &defaultValue)
{
    return SettingsStore::Read(kApplication, kSection, key, defaultValue);
}

// A saved state that does not convert, or that the check box cannot take, leaves the check box as it is.
void ApplyCheckState(QCheckBox *box, const QString &value)
{
    int state = 0;
    if (ConvertToInt16(value, &state) && (state == 0 || state == 1))
        box->setChecked(state == 1);
}

QString CheckState(const QCheckBox *box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

void Form1::LoadSettings()
{
    ApplyCheckState(chkMinimize, Read(QStringLiteral("AutoMinimize"), QStringLiteral("0")));
    // Putting the text into the field runs the field's number check.
    txtMax->setText(Read(QStringLiteral("TimeLimit"), QStringLiteral("45")));
    for (int engine = 0; engine < EngineCount; ++engine)
        ApplyCheckState(engineCheck[engine],
                        Read(QLatin1String(EngineTable()[engine].settingsKeyRead), QStringLiteral("1")));
    int collection = 0;
    if (ConvertToInt16(Read(QStringLiteral("Collection"), QStringLiteral("0")), &collection)
        && (collection == 0 || collection == 1))
        cboCol->setCurrentIndex(collection);
}

void Form1::on_cmdSaveSettings_clicked()
{
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("AutoMinimize"), CheckState(chkMinimize)},
        {QStringLiteral("TimeLimit"), txtMax->text()},
        {QLatin1String(EngineTable()[AltaVista].settingsKeyWritten), CheckState(chkAltaVista)},
        {QLatin1String(EngineTable()[Excite].settingsKeyWritten), CheckState(chkExcite)},
        {QLatin1String(EngineTable()[Infoseek].settingsKeyWritten), CheckState(chkInfoseek)},
        {QLatin1String(EngineTable()[Lycos].settingsKeyWritten), CheckState(chkLycos)},
        {QLatin1String(EngineTable()[Magellan].settingsKeyWritten), CheckState(chkMagellan)},
        {QStringLiteral("Collection"), QString::number(cboCol->currentIndex())},
    };
    bool saved = true;
    for (const auto &[key, value] : values)
        saved = SettingsStore::Write(kApplication, kSection, key, value) && saved;
    if (!saved)
        ShowMessage(this, QStringLiteral("Your settings could not be saved: the settings store cannot be written."));
}

void Form1::on_cmdRestore_clicked() { LoadSettings(); }
