#include "gui/Form1.h"

#include "gui/EngineControls.h"

#include "base/core/Yield.h"
#include "base/files/ProgramDir.h"
#include "base/persistence/SavedOptions.h"
#include "base/persistence/SearchHistory.h"
#include "base/run/SearchRun.h"
#include "base/text/LocalBytes.h"
#include "gui/AppIcon.h"
#include "gui/ContextHelp.h"
#include "gui/FrmAbout.h"
#include "gui/FrmParse.h"
#include "gui/LocalEnginesNote.h"
#include "gui/MenuBarKeys.h"
#include "gui/MessageBox.h"
#include "gui/OpenDocument.h"
#include "gui/OptionGroup.h"
#include "gui/ProgramFont.h"
#include "gui/ScreenReaderEvents.h"
#include "gui/Twips.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWhatsThis>

namespace {
// The one-line labels that fit their width to their text in today's font.
const char *const kFitsItsText[] = {"Label6", "Label8", "Label14", "Label12", "Label16", "Label2", "Label3", "Label4",
                                    "Label9", "Label15", "Label5", "Label10", "Label11", "label7"};
// Captions in bold 7.8 point beside the counters.
const char *const kCounterUnits[] = {"Label14", "Label16"};
// What a screen reader says when the results build starts and when its page goes to the browser.
const QString kPreparingResults = QStringLiteral("Please wait while Trawlix prepares your search results.");
const QString kOpeningResults = QStringLiteral("Opening the results page in your browser.");
} // namespace

Form1::Form1(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      ui(std::make_unique<Ui::Form1>()), m_run(new SearchRun(*this, this))
{
    setFont(ProgramFont());
    ui->setupUi(this);
    setWindowIcon(AppIcon());
    FitToToday();

    for (int i = 0; i < EngineCount; ++i) {
        const EngineControlNames &names = kEngineControls[size_t(i)];
        m_engineCheck[size_t(i)] = findChild<QCheckBox *>(QLatin1String(names.checkBox));
        m_engineTitle[size_t(i)] = findChild<QLabel *>(QLatin1String(names.statusTitle));
        m_engineStatus[size_t(i)] = findChild<QLabel *>(QLatin1String(names.statusLabel));
        ShowStatus(i, m_engineStatus[size_t(i)]->text());
    }
    // What was typed is what is searched: no completion from the history inside the field; the list stays.
    ui->cboSearch->setCompleter(nullptr);
    // A screen reader lands in the text field inside the query box; it carries the box's caption too.
    ui->cboSearch->lineEdit()->setAccessibleName(ui->cboSearch->accessibleName());

    connect(ui->cmdFind, &QPushButton::clicked, m_run, &SearchRun::FindIt);
    connect(ui->cmdStop, &QPushButton::clicked, m_run, &SearchRun::Stop);
    connect(ui->cmdAdd, &QPushButton::clicked, m_run, &SearchRun::AddThirtySeconds);

    SetTabOrder();
    new OptionGroup({ui->optAll, ui->optExact, ui->optAny});
    new MenuBarKeys(menuBar());
    // Enter clicks the button that has the focus, as Space does; elsewhere it clicks the default button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);
    connect(ui->SSTab1, &QTabWidget::currentChanged, this, &Form1::UpdateDefaultButton);
    connect(qApp, &QApplication::focusChanged, this, &Form1::UpdateDefaultButton);
    UpdateDefaultButton();

    // F1 pops up the focused control's topic. The title bar's "?" exists only on some platforms; Shift+F1 offers
    // the same pick-a-control help everywhere.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { ContextHelp::ShowFocusedTopic(); });
    auto *whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(whatsThis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });

    // The fixed dialog border: the client area holds the whole tab control.
    centralWidget()->setFixedSize(Px(120 + 7572 + 120), Px(5172));
    // The layout knows the menu bar's height at this width, a pixel or two more than the bar's own hint.
    setFixedSize(sizeHint());
    move(Px(1752), Px(2496));
}

SearchState &Form1::State() { return m_run->State(); }

Form1::~Form1()
{
    // The controls go before the window does; their losing the focus must not reach a half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
}

// What the form cannot say: captions that fit today's font, the counters' units in bold.
void Form1::FitToToday()
{
    for (const char *name : kCounterUnits) {
        auto *label = findChild<QLabel *>(QLatin1String(name));
        QFont font = label->font();
        font.setPointSizeF(7.8);
        font.setBold(true);
        label->setFont(font);
    }
    for (const char *name : kFitsItsText)
        findChild<QLabel *>(QLatin1String(name))->adjustSize();
    // A check box or option button grows to what its caption needs, never below its place.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            button->resize(qMax(button->width(), button->sizeHint().width()), button->height());
    }
}

void Form1::SetTabOrder()
{
    // The tab strip first, then each tab's controls in the order the user moves through them.
    QWidget *chain[] = {ui->SSTab1->tabBar(), ui->optAll, ui->optExact, ui->optAny, ui->cmdFind, ui->cboSearch,
                        ui->cmdStop, ui->cmdAdd, ui->cmdMinimize, ui->cmdSaveSettings, ui->cmdRestore, ui->txtMax,
                        ui->cboOrder, ui->chkMinimize, ui->cboCol, m_engineCheck[Magellan], m_engineCheck[Lycos],
                        m_engineCheck[Infoseek], m_engineCheck[Excite], m_engineCheck[AltaVista], ui->Command1};
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Find It! is the default button while the first tab shows. As on classic Windows, a push button that has the
// focus is drawn as the default instead, since Enter clicks it then.
void Form1::UpdateDefaultButton()
{
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    const bool searchTab = ui->SSTab1->currentIndex() == 0;
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setDefault(focused ? button == focused : button == ui->cmdFind && searchTab);
}

// Enter that no control took: the default button's click.
void Form1::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && ui->cmdFind->isDefault() && ui->cmdFind->isEnabled() && ui->cmdFind->isVisible()) {
        ui->cmdFind->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Form1::Load()
{
    ContextHelp::SetHelpFile(this, ProgramPath(QStringLiteral("\\search.hlp")));
    m_run->ReloadHistory();
    show();
    ui->cboCol->setCurrentIndex(0);
    ui->SSTab1->setCurrentIndex(0);
    ui->cboSearch->setFocus();
    ShowLocalEnginesNote(ui->pageWeb);
    LoadSettings();
}

void Form1::on_cmdMinimize_clicked() { showMinimized(); }

void Form1::on_mnuExit_triggered() { close(); }

void Form1::closeEvent(QCloseEvent *event)
{
    // Exit ends the program at once: nothing is asked or saved, a running search is abandoned.
    m_run->Abandon();
    if (m_about)
        m_about->close();
    if (m_parse)
        m_parse->close();
    event->accept();
    QApplication::quit();
}

void Form1::on_mnuAbout_triggered()
{
    if (!m_about)
        m_about = new FrmAbout(this);
    m_about->show();
    m_about->raise();
}

void Form1::LoadSettings()
{
    // A long settings file is read with the window live.
    const SavedOptions options = LoadSavedOptions([] { Yield(); });
    if (options.autoMinimize)
        ui->chkMinimize->setChecked(*options.autoMinimize);
    // Putting the text into the field runs the field's number check.
    ui->txtMax->setText(options.timeLimit);
    for (int engine = 0; engine < EngineCount; ++engine) {
        if (const std::optional<bool> checked = options.engines[size_t(engine)])
            m_engineCheck[size_t(engine)]->setChecked(*checked);
    }
    if (options.collection)
        ui->cboCol->setCurrentIndex(*options.collection);
    if (options.resultOrder)
        ui->cboOrder->setCurrentIndex(*options.resultOrder);
}

void Form1::on_cmdSaveSettings_clicked()
{
    std::array<bool, EngineCount> engines{};
    for (int engine = 0; engine < EngineCount; ++engine)
        engines[size_t(engine)] = m_engineCheck[size_t(engine)]->isChecked();
    // A long settings file is copied with the window live; a second click meanwhile has nothing more to save.
    if (m_saving)
        return;
    m_saving = true;
    const bool saved = SaveOptions(ui->chkMinimize->isChecked(), ui->txtMax->text(), engines,
                                   ui->cboCol->currentIndex(), ui->cboOrder->currentIndex(), [] { Yield(); });
    m_saving = false;
    if (!saved)
        ShowMessage(this, {QStringLiteral("Your settings could not be saved: the settings store cannot be written.")});
}

void Form1::on_cmdRestore_clicked() { LoadSettings(); }

void Form1::on_Command1_clicked()
{
    SearchHistory::Clear();
    ui->cboSearch->clear();
    ui->cboSearch->clearEditText();
}

// What a search run reads and shows.

QString Form1::QueryText() const { return ui->cboSearch->currentText(); }
QString Form1::TimeLimitText() const { return ui->txtMax->text(); }
bool Form1::EngineSelected(int engine) const { return m_engineCheck[size_t(engine)]->isChecked(); }

bool Form1::ModeSelected(SearchMode mode) const
{
    switch (mode) {
    case SearchMode::Any: return ui->optAny->isChecked();
    case SearchMode::All: return ui->optAll->isChecked();
    case SearchMode::Exact: return ui->optExact->isChecked();
    }
    return false;
}

int Form1::CollectionIndex() const { return ui->cboCol->currentIndex(); }
int Form1::ResultOrderIndex() const { return ui->cboOrder->currentIndex(); }
bool Form1::AutoMinimize() const { return ui->chkMinimize->isChecked(); }
void Form1::SetCaption(const QString &caption) { setWindowTitle(caption); }
void Form1::EnableFind(bool enabled) { ui->cmdFind->setEnabled(enabled); }
void Form1::EnableStop(bool enabled) { ui->cmdStop->setEnabled(enabled); }
void Form1::EnableAdd(bool enabled) { ui->cmdAdd->setEnabled(enabled); }
void Form1::ShowTime(const QString &text) { ui->lblTime->ShowCount(text); }
void Form1::ShowLinks(const QString &text) { ui->Label13->ShowCount(text); }

void Form1::ShowStatus(int engine, const QString &text)
{
    QLabel *status = m_engineStatus[size_t(engine)];
    status->setText(text);
    // A screen reader reads the line as the eye does, "Alta Vista: Connection refused.", and hears each change
    // once: the new name is its one announcement (a label with a name of its own tells nothing of its text).
    status->setAccessibleName(m_engineTitle[size_t(engine)]->text() + QLatin1Char(' ') + text);
}

void Form1::Minimize() { showMinimized(); }

void Form1::ShowHistory(const QList<QByteArray> &queries)
{
    const QString typed = ui->cboSearch->currentText();
    ui->cboSearch->clear();
    QStringList items;
    items.reserve(queries.size());
    for (const QByteArray &query : queries) {
        if (!query.isEmpty())
            items << TextFromLocalBytes(query);
    }
    // Added at once: one by one, a long list costs the model a change for every item.
    ui->cboSearch->addItems(items);
    ui->cboSearch->setEditText(typed);
}

void Form1::ClearQuery()
{
    ui->cboSearch->setEditText(QString());
    ui->cboSearch->setFocus();
}

BoxAnswer Form1::Ask(const BoxRequest &box) { return ShowMessage(this, box); }

void Form1::OpenProgress()
{
    // A fresh progress window for every build.
    delete m_parse;
    m_parse = new FrmParse(this);
    // A menu the user has open stays open: a window shown now would close it and lose what is being chosen
    // (Exit among them). The progress window follows once the menu has closed.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        connect(menu, &QMenu::aboutToHide, m_parse, &QWidget::show,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    else
        m_parse->show();
    ScreenReaderEvents::Announce(m_parse, kPreparingResults);
}

int Form1::ProgressValue() const { return m_parse ? m_parse->Value() : 100; }

void Form1::SetProgress(int percent)
{
    if (m_parse)
        m_parse->SetValue(percent);
}

void Form1::CloseProgress()
{
    if (m_parse) {
        m_parse->close();
        delete m_parse;
    }
}

void Form1::OpenDocument(const QString &path, std::function<void(bool shown)> answered)
{
    ScreenReaderEvents::Announce(this, kOpeningResults);
    ::OpenDocument(path, this, std::move(answered));
}
