#include "gui/Form1.h"

#include "base/files/ProgramDir.h"
#include "base/persistence/SavedOptions.h"
#include "base/persistence/SearchHistory.h"
#include "base/run/SearchRun.h"
#include "base/state/NumberText.h"
#include "gui/AppIcon.h"
#include "gui/ContextHelp.h"
#include "gui/FrmAbout.h"
#include "gui/FrmParse.h"
#include "gui/MessageBox.h"
#include "gui/OpenDocument.h"
#include "gui/OptionGroup.h"
#include "gui/ProgramFont.h"
#include "gui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QWhatsThis>

#include <type_traits>

namespace {
// Controls on a tab are placed relative to the whole tab control; the page begins below the tab strip.
constexpr int kTabStripTwips = 360;
constexpr int kStatusLeft = 3420;

enum class Fit { Box, Text, Wrap, Centred };

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int w, int h, int help,
                  Fit fit = Fit::Text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    PlaceTwips(label, x, y, w, h);
    switch (fit) {
    case Fit::Text:
        label->adjustSize();
        break;
    case Fit::Wrap:
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    case Fit::Centred:
        label->setAlignment(Qt::AlignCenter);
        break;
    case Fit::Box:
        break;
    }
    ContextHelp::SetTopic(label, help);
    return label;
}

template <typename T>
T *Make(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h, int help)
{
    auto *control = new T(caption, parent);
    control->setObjectName(QLatin1String(name));
    PlaceTwips(control, x, y, w, h);
    // A check box or option button grows to what its caption needs in today's font, never below its place.
    if constexpr (std::is_same_v<T, QCheckBox> || std::is_same_v<T, QRadioButton>)
        control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
    ContextHelp::SetTopic(control, help);
    return control;
}

QGroupBox *MakeFrame(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h)
{
    return Make<QGroupBox>(parent, name, caption, x, y, w, h, 0);
}

// Black box, cyan bold digits, centred: the remaining time and the links found.
void StyleCounter(QLabel *label)
{
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(13.8);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
}

void SetBoldSize(QLabel *label, qreal points)
{
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
}
} // namespace

Form1::Form1(SearchState &searchState, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
      m_run(new SearchRun(searchState, *this, this))
{
    setObjectName(QStringLiteral("form1"));
    setFont(ProgramFont());
    setWindowTitle(QStringLiteral("Trawlix"));
    setWindowIcon(AppIcon());

    BuildMenus();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    PlaceTwips(SSTab1, 120, 0, 7572, 5172);
    auto *webPage = new QWidget;
    auto *optionsPage = new QWidget;
    SSTab1->addTab(webPage, QStringLiteral("Search the &Web"));
    SSTab1->addTab(optionsPage, QStringLiteral("&Options"));
    BuildSearchTab(webPage);
    BuildOptionsTab(optionsPage);

    connect(cmdFind, &QPushButton::clicked, m_run, &SearchRun::on_cmdFind_clicked);
    connect(cmdStop, &QPushButton::clicked, m_run, &SearchRun::on_cmdStop_clicked);
    connect(cmdAdd, &QPushButton::clicked, m_run, &SearchRun::on_cmdAdd_clicked);

    SetTabOrder();
    txtMax->installEventFilter(this);
    new OptionGroup({optAll, optExact, optAny});
    // Enter clicks the button that has the focus, as Space does.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);

    // F1 pops up the focused control's topic. The title bar's "?" exists only on some platforms; Shift+F1 offers
    // the same pick-a-control help everywhere.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] { ContextHelp::ShowFocusedTopic(); });
    auto *whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
    connect(whatsThis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });

    // The fixed dialog border: the client area holds the whole tab control.
    central->setFixedSize(Px(120 + 7572 + 120), Px(5172));
    // The layout knows the menu bar's height at this width, a pixel or two more than the bar's own hint.
    setFixedSize(sizeHint());
    move(Px(1752), Px(2496));

    QMetaObject::connectSlotsByName(this);
}

Form1::~Form1() = default;

void Form1::BuildMenus()
{
    QMenu *mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuExit = mnuFile->addAction(QStringLiteral("&Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    QMenu *mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp->addAction(QStringLiteral("&About Trawlix"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form1::BuildSearchTab(QWidget *page)
{
    // Tab coordinates: the page starts below the strip.
    auto y = [](int top) { return top - kTabStripTwips; };
    MakeLabel(page, "Label1",
                       QStringLiteral("Trawlix lets you quickly and easily find what you're looking for on the web "
                                      "regardless of how common or obscure the topic is.  Simply type in what you're "
                                      "looking for in the box below, select the sites from which you would like to "
                                      "search, and hit the Find It! button."),
                       480, y(360), 6492, 612, 0, Fit::Wrap);

    QGroupBox *Frame3 = MakeFrame(page, "Frame3", QStringLiteral("&Search"), 360, y(960), 5412, 1572);
    MakeLabel(Frame3, "Label6", QStringLiteral("Search for:"), 120, 360, 768, 192, 1);
    cboSearch = new QComboBox(Frame3);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    cboSearch->setEditable(true);
    cboSearch->setInsertPolicy(QComboBox::NoInsert);
    // What was typed is what is searched: no completion from the history inside the field; the list stays.
    cboSearch->setCompleter(nullptr);
    PlaceTwips(cboSearch, 960, 360, 3372, 288);
    ContextHelp::SetTopic(cboSearch, 1);
    optAll = Make<QRadioButton>(Frame3, "optAll", QStringLiteral("Find documents with these words in any order"),
                                960, 720, 4332, 192, 2);
    optExact = Make<QRadioButton>(Frame3, "optExact", QStringLiteral("Find documents with this exact phrase"), 960,
                                  960, 4332, 192, 3);
    optAny = Make<QRadioButton>(Frame3, "optAny", QStringLiteral("Find documents with at least one of these words"),
                                960, 1200, 4332, 192, 4);
    optAll->setChecked(true);

    cmdFind = Make<QPushButton>(page, "cmdFind", QStringLiteral("&Find It!"), 5880, y(1200), 1452, 612, 8);
    cmdStop = Make<QPushButton>(page, "cmdStop", QStringLiteral("&Stop Searching"), 5880, y(1920), 1452, 612, 9);
    cmdStop->setEnabled(false);
    cmdMinimize = Make<QPushButton>(page, "cmdMinimize", QStringLiteral("&Minimize"), 5880, y(2640), 1452, 612, 18);

    QGroupBox *Frame6 = MakeFrame(page, "Frame6", QStringLiteral("Status"), 360, y(2640), 5412, 2292);
    MakeLabel(Frame6, "Label8", QStringLiteral("Remaining Time"), 360, 240, 1188, 192, 5);
    lblTime = MakeLabel(Frame6, "lblTime", QString(), 360, 480, 1092, 372, 5, Fit::Box);
    StyleCounter(lblTime);
    QLabel *Label14 = MakeLabel(Frame6, "Label14", QStringLiteral("Sec"), 1560, 600, 336, 192, 5);
    SetBoldSize(Label14, 7.8);
    cmdAdd = Make<QPushButton>(Frame6, "cmdAdd", QStringLiteral("&Add 30 Sec."), 240, 960, 1332, 372, 16);
    cmdAdd->setEnabled(false);
    MakeLabel(Frame6, "Label12", QStringLiteral("Total Links Found"), 240, 1440, 1272, 192, 7);
    Label13 = MakeLabel(Frame6, "Label13", QString(), 360, 1680, 1092, 372, 7, Fit::Box);
    StyleCounter(Label13);
    QLabel *Label16 = MakeLabel(Frame6, "Label16", QStringLiteral("Links"), 1560, 1800, 444, 192, 7);
    SetBoldSize(Label16, 7.8);

    const int statusTop[EngineCount] = {360, 720, 1080, 1440, 1800};
    const int titleWidth[EngineCount] = {708, 468, 648, 468, 708};
    for (int i = 0; i < EngineCount; ++i) {
        const EngineWindowNames &names = EngineTable()[size_t(i)].window;
        MakeLabel(Frame6, names.statusTitle, QLatin1String(names.statusCaption), 2400, statusTop[i], titleWidth[i],
                  192, 6);
        // The status line starts a little left of its designed place and reaches to the frame's edge, so that
        // every phase text and "Doesn't support search." is seen whole with today's fonts.
        m_engineStatus[size_t(i)] = MakeLabel(Frame6, names.statusLabel, QStringLiteral("Waiting."), kStatusLeft,
                                              statusTop[i], 5412 - kStatusLeft - 90, 192, 6, Fit::Box);
    }
}

void Form1::BuildOptionsTab(QWidget *page)
{
    auto y = [](int top) { return top - kTabStripTwips; };
    QGroupBox *Frame2 = MakeFrame(page, "Frame2", QStringLiteral("&Directory Options"), 240, y(480), 6852, 1572);
    MakeLabel(Frame2, "Label5", QStringLiteral("Use the following search engines:"), 240, 360, 2388, 192, 10);
    struct Place {
        int x, y, w, h;
    };
    const Place places[EngineCount] = {
        {240, 720, 1092, 252}, {240, 960, 1452, 252}, {240, 1200, 972, 252}, {1920, 720, 1092, 252},
        {1920, 960, 1092, 192}};
    for (int i = 0; i < EngineCount; ++i) {
        const EngineWindowNames &names = EngineTable()[size_t(i)].window;
        const Place &p = places[i];
        QCheckBox *box = Make<QCheckBox>(Frame2, names.checkBox, QLatin1String(names.checkBoxCaption), p.x, p.y, p.w,
                                         p.h, 10);
        box->setChecked(true);
        m_engineCheck[size_t(i)] = box;
    }
    MakeLabel(Frame2, "Label10", QStringLiteral("Search for:"), 3120, 360, 768, 192, 11);
    cboCol = new QComboBox(Frame2);
    cboCol->setObjectName(QStringLiteral("cboCol"));
    cboCol->addItems({QStringLiteral("Web Pages"), QStringLiteral("Usenet Articles")});
    PlaceTwips(cboCol, 3120, 720, 3252, 288);
    ContextHelp::SetTopic(cboCol, 11);

    QGroupBox *Frame4 = MakeFrame(page, "Frame4", QStringLiteral("General Options"), 360, y(2160), 6732, 1692);
    chkMinimize = Make<QCheckBox>(Frame4, "chkMinimize",
                                  QStringLiteral("&Automatically minimize when searching begins"), 120, 360, 3612, 252,
                                  12);
    MakeLabel(Frame4, "Label11", QStringLiteral("Limit search to"), 120, 720, 1020, 192, 13);
    txtMax = new QLineEdit(Frame4);
    txtMax->setObjectName(QStringLiteral("txtMax"));
    PlaceTwips(txtMax, 1320, 720, 612, 288);
    ContextHelp::SetTopic(txtMax, 13);
    MakeLabel(Frame4, "label7", QStringLiteral("seconds."), 2040, 720, 660, 192, 13);
    MakeLabel(Frame4, "Label17",
                        QStringLiteral("This button will clear the all of your past searches from the the "
                                       "\"Search For\" box."),
                        3840, 240, 2772, 612, 17, Fit::Wrap);
    Command1 = Make<QPushButton>(Frame4, "Command1", QStringLiteral("Clear Search Index"), 4080, 960, 2172, 492, 17);

    cmdSaveSettings = Make<QPushButton>(page, "cmdSaveSettings", QStringLiteral("Save Settings as Default"), 720,
                                        y(4200), 2532, 492, 14);
    cmdRestore = Make<QPushButton>(page, "cmdRestore", QStringLiteral("Restore Saved Settings"), 4560, y(4200), 2532,
                                   492, 15);
}

void Form1::SetTabOrder()
{
    // The tab strip first, then each tab's controls in the order the user moves through them.
    QWidget *chain[] = {SSTab1->tabBar(), optAll, optExact, optAny, cmdFind, cboSearch, cmdStop, cmdAdd, cmdMinimize,
                        cmdSaveSettings, cmdRestore, txtMax, chkMinimize, cboCol, m_engineCheck[Magellan],
                        m_engineCheck[Lycos], m_engineCheck[Infoseek], m_engineCheck[Excite],
                        m_engineCheck[AltaVista], Command1};
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void Form1::Load()
{
    ContextHelp::SetHelpFile(this, ProgramPath(QStringLiteral("\\search.hlp")));
    m_run->UpdateHistory(2);
    show();
    cboCol->setCurrentIndex(0);
    SSTab1->setCurrentIndex(0);
    cboSearch->setFocus();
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

void Form1::on_txtMax_textChanged(const QString &text)
{
    if (text.isEmpty() || IsNumberText(text))
        return;
    ShowMessage(this, {QStringLiteral("Only numbers are allowed in this field.")});
    txtMax->setText(QStringLiteral("45"));
    txtMax->setFocus();
}

void Form1::txtMax_GotFocus() { txtMax->selectAll(); }

void Form1::txtMax_LostFocus()
{
    if (!txtMax->text().isEmpty())
        return;
    ShowMessage(this, {QStringLiteral("You have entered an invalid number into this field.")});
    txtMax->setFocus();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMax) {
        if (event->type() == QEvent::FocusIn) {
            txtMax_GotFocus();
            // A click that gave the focus would clear the selection again; select once more after it.
            QTimer::singleShot(0, txtMax, [edit = txtMax] {
                if (edit->hasFocus())
                    edit->selectAll();
            });
        } else if (event->type() == QEvent::FocusOut) {
            // Only a move of the focus inside the program counts, not a box or another window taking it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    if (!txtMax->hasFocus())
                        txtMax_LostFocus();
                });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::LoadSettings()
{
    const SavedOptions options = LoadSavedOptions();
    if (options.autoMinimize)
        chkMinimize->setChecked(*options.autoMinimize);
    // Putting the text into the field runs the field's number check.
    txtMax->setText(options.timeLimit);
    for (int engine = 0; engine < EngineCount; ++engine) {
        if (const std::optional<bool> checked = options.engines[size_t(engine)])
            m_engineCheck[size_t(engine)]->setChecked(*checked);
    }
    if (options.collection)
        cboCol->setCurrentIndex(*options.collection);
}

void Form1::on_cmdSaveSettings_clicked()
{
    std::array<bool, EngineCount> engines{};
    for (int engine = 0; engine < EngineCount; ++engine)
        engines[size_t(engine)] = m_engineCheck[size_t(engine)]->isChecked();
    if (!SaveOptions(chkMinimize->isChecked(), txtMax->text(), engines, cboCol->currentIndex()))
        ShowMessage(this, {QStringLiteral("Your settings could not be saved: the settings store cannot be written.")});
}

void Form1::on_cmdRestore_clicked() { LoadSettings(); }

void Form1::on_Command1_clicked()
{
    SearchHistory::Clear();
    cboSearch->clear();
    cboSearch->clearEditText();
}

// What a search run reads and shows.

QString Form1::QueryText() const { return cboSearch->currentText(); }
QString Form1::TimeLimitText() const { return txtMax->text(); }
bool Form1::EngineSelected(int engine) const { return m_engineCheck[size_t(engine)]->isChecked(); }

bool Form1::ModeSelected(SearchMode mode) const
{
    switch (mode) {
    case SearchMode::Any: return optAny->isChecked();
    case SearchMode::All: return optAll->isChecked();
    case SearchMode::Exact: return optExact->isChecked();
    }
    return false;
}

int Form1::CollectionIndex() const { return cboCol->currentIndex(); }
bool Form1::AutoMinimize() const { return chkMinimize->isChecked(); }
void Form1::SetCaption(const QString &caption) { setWindowTitle(caption); }
void Form1::EnableFind(bool enabled) { cmdFind->setEnabled(enabled); }
void Form1::EnableStop(bool enabled) { cmdStop->setEnabled(enabled); }
void Form1::EnableAdd(bool enabled) { cmdAdd->setEnabled(enabled); }
void Form1::ShowTime(const QString &text) { lblTime->setText(text); }
void Form1::ShowLinks(const QString &text) { Label13->setText(text); }
void Form1::ShowStatus(int engine, const QString &text) { m_engineStatus[size_t(engine)]->setText(text); }
void Form1::Minimize() { showMinimized(); }

void Form1::ShowHistory(const QList<QByteArray> &queries)
{
    const QString typed = cboSearch->currentText();
    cboSearch->clear();
    for (const QByteArray &query : queries) {
        if (!query.isEmpty())
            cboSearch->addItem(QString::fromLocal8Bit(query));
    }
    cboSearch->setEditText(typed);
}

void Form1::ClearQuery()
{
    cboSearch->setEditText(QString());
    cboSearch->setFocus();
}

BoxAnswer Form1::Ask(const BoxRequest &box) { return ShowMessage(this, box); }

void Form1::OpenProgress()
{
    // A fresh progress window for every build.
    delete m_parse;
    m_parse = new FrmParse(this);
    m_parse->show();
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

bool Form1::OpenDocument(const QString &path) { return ::OpenDocument(path); }
