// Windows conventions and the classic look: the keyboard through real key events, the Yes/No box, F1 help,
// the palette of every window, captions that fit, the progress window's gauge and place, and the results page's
// pictures.
#include "support/WindowSupport.h"

#include "gui/ClassicLook.h"
#include "gui/GifImage.h"
#include "gui/MessageBox.h"
#include "gui/ProgramFont.h"
#include "gui/ResultPictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWhatsThis>

#include <functional>

using namespace TestSupport;

namespace {
// The caption as the user reads it: "&Find It!" shows "Find It!", "&&" shows one "&".
QString ShownCaption(const QString &caption)
{
    QString shown;
    // A single "&" is dropped and the letter after it is copied. In "&&" the first one is skipped
    // and the second is copied as plain text, so "A && B" gives "A & B". The size check keeps a
    // lone "&" at the very end, which has no letter to mark, and stops the index from running past
    // the text.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// Where a check box, option button or push button draws its caption, by the style's own measure.
QRect CaptionRect(const QAbstractButton *button)
{
    QStyleOptionButton option;
    // initFrom copies the button's size, state, font metrics and palette into the option. The
    // style measures from these and not from the widget alone, so this has to come before the
    // rectangle is asked for.
    option.initFrom(button);
    option.text = ShownCaption(button->text());
    // The push button is the starting case, and the checks below change it for the two kinds that
    // draw an indicator beside the caption. An auto-default push button must say so in its
    // features, because the style may keep room for the default frame and leave less for the text.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(element, &option, button);
}

// Why `control`'s caption does not fit inside it, or nothing when it does.
QString Clipping(const QWidget *control)
{
    // The metrics come from the control's own font, so a control with a larger or bolder font than
    // its window is measured as it is drawn.
    const QFontMetrics metrics(control->font());
    QString text;
    QRect room;
    bool wraps = false;
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        text = label->text();
        // A label's margin lies inside its contents rectangle on all four sides, so it is taken
        // off before the text is measured against what is left.
        room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        wraps = label->wordWrap();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        text = ShownCaption(button->text());
        room = CaptionRect(button);
    }
    // A widget that is neither a label nor a button leaves the text empty, as does a control
    // without a caption. Both count as fitting, since there is nothing to cut off.
    if (text.isEmpty())
        return {};
    // Wrapped text is laid out at the real width with 10,000 px of height to spare, so the result
    // shows how tall it would like to be. A single word too long for the width still makes the
    // rectangle wider than the room. Text that does not wrap is measured as one line.
    const QRect needed = wraps ? metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text)
                               : QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
        .arg(control->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// The search goes down through all levels and takes hidden widgets too, so the controls on the tab
// page that is not showing are measured along with the visible ones. An empty list means that each
// caption fits.
QStringList ClippedCaptions(const QWidget *window)
{
    QStringList clipped;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (qobject_cast<const QLabel *>(control) || qobject_cast<const QAbstractButton *>(control)) {
            const QString why = Clipping(control);
            if (!why.isEmpty())
                clipped << why;
        }
    }
    return clipped;
}

// The help pop-up on the screen, if any.
QWidget *HelpPopup()
{
    // Qt's pop-up class is private and has no public header, so it is recognised by its class name
    // among the top-level widgets instead of by a cast. A pop-up that is hidden but not yet
    // deleted does not count.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QWhatsThat") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// How many columns of the gauge show the bar's colour, as the screen shows it now. A column counts when the bar
// shows anywhere in it, so the letters of the percentage on top do not hide it.
int FilledColumns(FrmParse *window)
{
    auto *gauge = Find<QProgressBar>(window, "gDone");
    // The picture is taken from the screen and the gauge is not asked to draw itself, so a new
    // value that has not been painted yet shows up here as missing columns.
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const QColor bar = gauge->palette().color(QPalette::Highlight);
    // The picture has the window's top left corner as its origin, so the gauge's rectangle is
    // moved into window coordinates first. These are used directly as pixel positions, which holds
    // at a device pixel ratio of 1.
    const QRect area(gauge->mapTo(window, QPoint(0, 0)), gauge->size());
    int filled = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool seen = false;
        // The scan of a column ends at the first pixel in the bar's colour, so a column adds at
        // most one to the count however tall the bar is.
        for (int y = area.top(); y <= area.bottom() && !seen; ++y)
            seen = QColor(shown.pixel(x, y)) == bar;
        filled += seen;
    }
    return filled;
}

// One expected palette entry, used by NotClassic to compare a widget's colour for that role.
struct RoleColour {
    QPalette::ColorRole role;
    QColor colour;
};
// The expected colours, with both Mid and Dark in the same grey. A role that is not listed here is
// not checked, so a new rule about the look needs its own entry.
const RoleColour kClassic[] = {
    {QPalette::Button, QColor(192, 192, 192)}, {QPalette::Window, QColor(192, 192, 192)},
    {QPalette::Light, Qt::white},              {QPalette::Mid, QColor(128, 128, 128)},
    {QPalette::Dark, QColor(128, 128, 128)},   {QPalette::Shadow, Qt::black},
    {QPalette::Highlight, QColor(0, 0, 128)},  {QPalette::HighlightedText, Qt::white},
    {QPalette::Base, Qt::white},               {QPalette::ButtonText, Qt::black},
};

// Gives one line for each role and state that differs from the table, with the widget's object
// name in front, so that lists from several windows can be joined and still be told apart. An
// empty list means a match.
QStringList NotClassic(const QWidget *widget)
{
    QStringList wrong;
    for (const RoleColour &expected : kClassic) {
        // Active and Inactive are compared so that a window keeps its look when it loses the
        // focus. The Disabled colours are not compared.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor actual = widget->palette().color(group, expected.role);
            if (actual != expected.colour)
                wrong << QStringLiteral("%1: role %2 is %3").arg(widget->objectName()).arg(int(expected.role))
                             .arg(actual.name());
        }
    }
    return wrong;
}
} // namespace

// Most tests build their own Window on the stack, act on it with key events or clicks, and read
// the result from the controls, the screen or the program folder. A test with a _data partner runs
// once for each row.
class TestConventions : public ProgramTest {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test, so the look is in place before any window of
    // this program is built.
    void initTestCase() { ApplyClassicLook(); }

    void init()
    {
        // This init hides the one in ProgramTest, and Qt Test calls only this one, so the base has
        // to be called by hand. It goes first because the next line already uses the folder.
        ProgramTest::init();
        // The help file is put in the program folder before a test builds its Window. The F1 tests
        // below expect the controls to carry their topic texts.
        QFile::copy(SourcePath(QStringLiteral("help/search.hlp")), folder->path(QStringLiteral("search.hlp")));
    }

    // Keyboard

    void optionGroupIsOneTabStopAtTheSelectedButton_data()
    {
        // The rows hold object names, which the test turns into controls with Find. Qt Test stores
        // a plain character literal in a row as a QString, hence the column's type.
        QTest::addColumn<QString>("selected");
        QTest::newRow("any order (the default)") << "optAll";
        QTest::newRow("exact phrase") << "optExact";
        QTest::newRow("at least one word") << "optAny";
    }
    void optionGroupIsOneTabStopAtTheSelectedButton()
    {
        QFETCH(QString, selected);
        Window w;
        auto *option = Find<QRadioButton>(w.form.get(), qPrintable(selected));
        option->setChecked(true);

        // Back from Find It! and forward from the tab strip, both land on the selected button.
        w.ui.cmdFind->setFocus(Qt::OtherFocusReason);
        // Shift+Tab reaches a widget as the Backtab key with Shift held, so the test sends that
        // pair and not Tab with Shift.
        QTest::keyClick(w.ui.cmdFind, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), option);
        QTest::keyClick(option, Qt::Key_Backtab, Qt::ShiftModifier);
        // One step back from the option goes straight to the tab strip. If the other two option
        // buttons were tab stops, the focus would land on one of them for some of the rows.
        QCOMPARE(QApplication::focusWidget(), w.ui.SSTab1->tabBar());
        QTest::keyClick(w.ui.SSTab1->tabBar(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), option);
        // The group is left with one more Tab.
        QTest::keyClick(option, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ui.cmdFind);
        // Walking through the group with Tab must move only the focus. A change of selection on
        // the way would change the kind of search without the user asking for it.
        QVERIFY(option->isChecked());
    }

    void arrowKeysMoveTheSelectionAndWrap_data()
    {
        QTest::addColumn<QString>("from");
        // Keys travel through the rows as plain integers and are cast back to Qt::Key when they
        // are sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("down") << "optAll" << int(Qt::Key_Down) << "optExact";
        QTest::newRow("right") << "optExact" << int(Qt::Key_Right) << "optAny";
        QTest::newRow("down from the last wraps") << "optAny" << int(Qt::Key_Down) << "optAll";
        QTest::newRow("up") << "optAny" << int(Qt::Key_Up) << "optExact";
        QTest::newRow("left") << "optExact" << int(Qt::Key_Left) << "optAll";
        QTest::newRow("up from the first wraps") << "optAll" << int(Qt::Key_Up) << "optAny";
    }
    void arrowKeysMoveTheSelectionAndWrap()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Window w;
        auto *start = Find<QRadioButton>(w.form.get(), qPrintable(from));
        auto *end = Find<QRadioButton>(w.form.get(), qPrintable(to));
        // The start button is both selected and focused, as it would be after the user tabbed into
        // the group. The arrow key must then move the two together.
        start->setChecked(true);
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), end);
        QVERIFY(end->isChecked());
        // Each isChecked() adds 0 or 1, so a sum of 1 shows that the group is still exclusive
        // after the move.
        int selected = 0;
        for (QRadioButton *option : {w.ui.optAll, w.ui.optExact, w.ui.optAny})
            selected += option->isChecked();
        QCOMPARE(selected, 1);
        // The search reads the mode the screen shows.
        QCOMPARE(w.form->ModeSelected(end == w.ui.optAll     ? SearchMode::All
                                      : end == w.ui.optExact ? SearchMode::Exact
                                                             : SearchMode::Any),
                 true);
    }

    void enterClicksTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Five buttons with three keys each give fifteen rows. The keypad's Enter is a key of its
        // own and carries the keypad modifier, so it is tested apart from Return.
        const char *buttons[] = {"cmdFind", "cmdMinimize", "Command1", "cmdSaveSettings", "cmdRestore"};
        for (const char *button : buttons) {
            QTest::addRow("%s, Return", button) << button << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
            QTest::addRow("%s, Space", button) << button << int(Qt::Key_Space) << int(Qt::NoModifier);
        }
    }
    void enterClicksTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Window w;
        auto *target = Find<QPushButton>(w.form.get(), qPrintable(button));
        // A widget on a hidden page cannot take the focus, so the page that holds the button is
        // brought to the front first. Page 1 is the Options tab.
        w.ui.SSTab1->setCurrentIndex(w.ui.SSTab1->widget(1)->isAncestorOf(target) ? 1 : 0);
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        // With an empty query box, Find It! answers with a message box while the key press is
        // still being handled. The answer therefore has to be queued before the key is sent.
        if (target == w.ui.cmdFind)
            MessageBoxTesting::QueueAnswer(BoxAnswer::Ok); // the query box is empty
        // The spy is attached before the key is sent, since it records only the signals that come
        // after it was made. A count of exactly 1 also rules out a key that clicks twice.
        QSignalSpy clicks(target, &QPushButton::clicked);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.count(), 1);
        if (target == w.ui.cmdFind)
            QCOMPARE(MessageBoxTesting::ShownTexts(), Strings({"Please enter a query."}));
    }

    void enterSearchesFromTheFirstTab_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("searches");
        QTest::newRow("query box, Return") << "cboSearch" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("query box, keypad Enter") << "cboSearch" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                                 << true;
        QTest::newRow("an option button") << "optExact" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("query box, Ctrl+Return") << "cboSearch" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                << false;
        QTest::newRow("time limit on the Options tab") << "txtMax" << int(Qt::Key_Return) << int(Qt::NoModifier)
                                                       << false;
        QTest::newRow("engine check box on the Options tab") << "chkLycos" << int(Qt::Key_Return)
                                                             << int(Qt::NoModifier) << false;
    }
    void enterSearchesFromTheFirstTab()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, searches);
        Window w;
        for (QCheckBox *engine : w.ui.engineCheck)
            engine->setChecked(false); // nothing leaves the machine
        w.ui.cboSearch->setEditText(QStringLiteral("cats"));
        // The target is looked up as a plain QWidget because the rows name a combo box, an option
        // button, a text field and a check box.
        auto *target = Find<QWidget>(w.form.get(), qPrintable(focus));
        w.ui.SSTab1->setCurrentIndex(w.ui.SSTab1->widget(1)->isAncestorOf(target) ? 1 : 0);
        target->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(w.ui.cmdFind, &QPushButton::clicked);
        // The key goes to whatever holds the focus, because a control made of several widgets may
        // pass its focus on to one of its parts.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.count(), searches ? 1 : 0);
        // The title tells whether a search began: it names the query after a search and stays
        // plain otherwise. This catches a click that was counted but did nothing.
        QCOMPARE(w.form->windowTitle(),
                 searches ? QStringLiteral("Trawlix - [Searching for: cats]") : QStringLiteral("Trawlix"));
        // Enter must leave the typed query as it was, in the rows that search and in those that do
        // not.
        QCOMPARE(w.ui.cboSearch->currentText(), QStringLiteral("cats"));
    }

    void findItIsDrawnAsTheDefaultButton()
    {
        Window w;
        const QList<QPushButton *> buttons = w.form->findChildren<QPushButton *>();
        // The names are collected afresh at each call, so the same lambda shows how the default
        // moves as the focus changes. Returning a list also reveals two defaults at once, which a
        // test of a single button would miss.
        auto defaults = [&buttons] {
            QStringList names;
            for (QPushButton *button : buttons) {
                if (button->isDefault())
                    names << button->objectName();
            }
            return names;
        };
        QCOMPARE(defaults(), Strings({"cmdFind"}));
        // A focused button is drawn as the default while it has the focus, since Enter clicks it then.
        w.ui.cmdMinimize->setFocus(Qt::TabFocusReason);
        QCOMPARE(defaults(), Strings({"cmdMinimize"}));
        w.ui.optAll->setFocus(Qt::TabFocusReason);
        QCOMPARE(defaults(), Strings({"cmdFind"}));
        // On the Options tab nothing is the default.
        w.ui.SSTab1->setCurrentIndex(1);
        w.ui.txtMax->setFocus(Qt::TabFocusReason);
        QCOMPARE(defaults(), QStringList{});
        w.ui.cmdRestore->setFocus(Qt::TabFocusReason);
        QCOMPARE(defaults(), Strings({"cmdRestore"}));
        w.ui.SSTab1->setCurrentIndex(0);
        w.ui.cboSearch->setFocus(Qt::TabFocusReason);
        QCOMPARE(defaults(), Strings({"cmdFind"}));
    }

    void enterClicksTheAboutWindowsOk()
    {
        Window w;
        w.ui.mnuAbout->trigger();
        // The main window has a button called Command1 as well, so the search starts from the
        // About window to get its own.
        auto *ok = Find<QPushButton>(w.ui.frmAbout(), "Command1");
        ok->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok, Qt::Key_Return);
        // The About window is asked for again after the key, so its object still has to exist at
        // this point, only hidden.
        QVERIFY(!w.ui.frmAbout()->isVisible());
    }

    void queryBoxSearchesWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        // The rows cover what a completing combo box would change: a prefix, which it could extend
        // to the whole earlier query, and another case, which it could replace with the stored
        // spelling.
        QTest::newRow("start of an earlier query") << "ca";
        QTest::newRow("start in other case") << "CAT";
        QTest::newRow("an earlier query in other case") << "CATS AND DOGS";
        QTest::newRow("the earlier query itself") << "cats and dogs";
    }
    void queryBoxSearchesWhatWasTyped()
    {
        QFETCH(QString, typed);
        // The file of earlier queries is written before the Window is built, because the window
        // loads its state when it is constructed. Its two lines become the two entries counted
        // below.
        folder->write(QStringLiteral("searches"), "cats and dogs\r\nbirds\r\n");
        Window w;
        QCOMPARE(w.ui.cboSearch->count(), 2); // the list of earlier queries stays
        for (QCheckBox *engine : w.ui.engineCheck)
            engine->setChecked(false); // nothing leaves the machine
        // The text is typed key by key into the line edit, since setting it in one go would skip
        // the completion that this test is about.
        QTest::keyClicks(w.ui.cboSearch->lineEdit(), typed);
        QCOMPARE(w.ui.cboSearch->currentText(), typed);
        // Return in the box picks nothing from the list either.
        QTest::keyClick(w.ui.cboSearch->lineEdit(), Qt::Key_Return);
        QCOMPARE(w.ui.cboSearch->currentText(), typed);
        // Find It! must take the text as typed. For "CAT" the title ends in "CAT]" and the state
        // holds "CAT", although the list has "cats and dogs".
        w.ui.cmdFind->click();
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Trawlix - [Searching for: ") + typed + QLatin1Char(']'));
        QCOMPARE(w.state.SearchText, typed);
    }

    // The Yes/No question and the plain message

    void yesNoQuestionIgnoresEscapeAndClose()
    {
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(
            nullptr, {QStringLiteral("Would you like to display the results already found?"), BoxButtons::YesNo});
        // The box is shown and not run with exec(), so the test keeps control and can look at it
        // between the keys.
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // The box itself takes the keys if none of its children has the focus, so a null pointer
        // is never sent an event.
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box.get();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(box->isVisible());
        QVERIFY(!box->clickedButton());
        // close() returns false when the box refuses the close event. That is the path a window
        // manager's close request takes, and it is separate from the Escape key tested above.
        QVERIFY(!box->close());
        QVERIFY(box->isVisible());
        QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
        // The buttons still answer: Return takes Yes, the default.
        QTest::keyClick(focus, Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(AnswerOf(*box), BoxAnswer::Yes);
    }

    void messageBoxIsAsWideAsItsTitleNeeds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("question");
        QTest::newRow("No links found!") << "No links found!" << false;
        QTest::newRow("a short question") << "Go?" << true;
        QTest::newRow("a one-letter text") << "x" << false;
    }
    void messageBoxIsAsWideAsItsTitleNeeds()
    {
        QFETCH(QString, text);
        QFETCH(bool, question);
        const std::unique_ptr<QMessageBox> box =
            BuildMessageBox(nullptr, {text, question ? BoxButtons::YesNo : BoxButtons::Ok});
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->windowTitle(), QStringLiteral("Trawlix"));
        // The title in bold, with an icon and three title-bar buttons of at least 16 pixels beside it.
        QFont bold = QApplication::font();
        // The width is measured in bold because a title in a heavier font needs more room than the
        // same text in the program's normal one.
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        // Four squares of 16 pixels, one for the icon and three for the buttons, add 64 pixels to
        // the title's own width. This lower limit is worked out here, apart from TitleBarWidth, so
        // that a wrong result there is noticed.
        QVERIFY2(box->width() >= title + 4 * 16, qPrintable(QStringLiteral("%1 wide").arg(box->width())));
        QVERIFY(box->width() >= TitleBarWidth(box->windowTitle()));
        // Only as much wider as the title needs.
        QVERIFY(box->width() <= TitleBarWidth(box->windowTitle()) + 100);
        // Clicking a button ends the box the normal way, which also works for a question that
        // refuses to be closed.
        box->buttons().first()->click();
    }

    void messageBoxesRunToTheButtonsAnswer_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<BoxAnswer>("answer");
        QTest::newRow("question: Escape, then Return") << true << QList<int>{Qt::Key_Escape, Qt::Key_Return}
                                                        << BoxAnswer::Yes;
        // Escape must be ignored, Tab then moves from Yes to No, and Return presses No. If Escape
        // closed the box, the remaining keys would not be sent and the answer would not be No.
        QTest::newRow("question: Escape, Tab to No, Return")
            << true << QList<int>{Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return} << BoxAnswer::No;
        QTest::newRow("plain message: Escape closes it") << false << QList<int>{Qt::Key_Escape} << BoxAnswer::Ok;
    }
    void messageBoxesRunToTheButtonsAnswer()
    {
        QFETCH(bool, question);
        QFETCH(QList<int>, keys);
        QFETCH(BoxAnswer, answer);
        const std::unique_ptr<QMessageBox> box =
            BuildMessageBox(nullptr, {QStringLiteral("Text"), question ? BoxButtons::YesNo : BoxButtons::Ok});
        // The keys arrive while the box's own event loop runs, as the user's would.
        QTimer::singleShot(0, box.get(), [&box, keys] {
            // Only while the box is up: a key after it closed would press a button of a box already answered.
            for (int key : keys) {
                // The check is repeated before each key, since the key before it may have closed
                // the box.
                if (!box->isVisible())
                    return;
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.get(), Qt::Key(key));
            }
        });
        // A box left open after the keys would hang the test: close it by its button after a while.
        QTimer::singleShot(5000, box.get(), [&box] {
            // Nothing happens if the box has been answered by then. The box is also the timer's
            // context object, so the timer is dropped when the box is destroyed at the end of the
            // test.
            if (box->isVisible())
                box->buttons().first()->click();
        });
        // exec() blocks until the box closes. Both timers are started before it and fire inside
        // its event loop.
        box->exec();
        QCOMPARE(AnswerOf(*box), answer);
    }

    // The menu bar's keyboard mode. Find It! and File share F: the first Alt+F puts the focus on Find It!, the
    // second opens File. Keys typed from then on are delivered where a real keyboard sends them (the open menu,
    // else the focused widget); only an access key of the bar or of the open menu may act.
    void typingWhileTheMenuBarHasTheKeyboard_data()
    {
        QTest::addColumn<QString>("keys"); // by "|": "Alt+F", "Esc", "Space", or text to type
        QTest::addColumn<bool>("exits");
        QTest::addColumn<QString>("menuOpen"); // which menu shows at the end, if any
        QTest::addColumn<QString>("focus");    // where the focus is at the end
        QTest::newRow("Esc, then a query typed: nothing chosen, the bar keeps the keyboard")
            << "Alt+F|Alt+F|Esc|video editor" << false << "" << "menu bar";
        QTest::newRow("Esc twice: the focus is back where it was")
            << "Alt+F|Alt+F|Esc|video editor|Esc" << false << "" << "cmdFind";
        QTest::newRow("Space in the open File menu chooses nothing")
            << "Alt+F|Alt+F|Space|x" << false << "mnuFile" << "";
        QTest::newRow("a letter of the bar's own opens its menu") << "Alt+F|Alt+F|Esc|h" << false
                                                                  << "mnuHelp" << "";
        QTest::newRow("Exit by its own access key still exits") << "Alt+F|Alt+F|e" << true << ""
                                                               << "";
    }
    void typingWhileTheMenuBarHasTheKeyboard()
    {
        QFETCH(QString, keys);
        QFETCH(bool, exits);
        QFETCH(QString, menuOpen);
        QFETCH(QString, focus);
        Window w;
        // The spy watches the action and not the window, so Exit is noticed whether it is chosen
        // with a key or in another way.
        QSignalSpy exit(w.ui.mnuExit, &QAction::triggered);
        w.ui.cboSearch->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.ui.cboSearch);
        // Each key goes where a real keyboard sends it: the open menu, else the focused widget. False when nothing
        // has the keyboard any more (the window closed).
        const auto send = [](const std::function<void(QWidget *)> &click) {
            // The receiver is worked out again for each key, because the key before it may have
            // opened or closed a menu or moved the focus.
            QWidget *popup = QApplication::activePopupWidget();
            QWidget *to = popup ? popup : QApplication::focusWidget();
            if (!to)
                return false;
            click(to);
            // Pending events are handled before the next key, so that a menu that is opening or
            // closing has settled by then.
            QApplication::processEvents();
            return true;
        };
        // The script is cut at the bars: "Alt+F|Alt+F|Esc|h" becomes three named keys and one
        // letter to type. A part that is not one of the three names is sent letter by letter, and
        // stops as soon as nothing has the keyboard.
        for (const QString &key : keys.split(QLatin1Char('|'))) {
            bool sent = true;
            if (key == QLatin1String("Alt+F"))
                sent = send([](QWidget *to) { QTest::keyClick(to, Qt::Key_F, Qt::AltModifier); });
            else if (key == QLatin1String("Esc"))
                sent = send([](QWidget *to) { QTest::keyClick(to, Qt::Key_Escape); });
            else if (key == QLatin1String("Space"))
                sent = send([](QWidget *to) { QTest::keyClick(to, Qt::Key_Space); });
            else
                for (const QChar c : key)
                    sent = sent && send([c](QWidget *to) { QTest::keyClick(to, c.toLatin1()); });
            // Losing the keyboard is accepted only in the row that is meant to exit. In the others
            // it means that a typed letter closed the window, and the message names the part of
            // the script at which it happened.
            QVERIFY2(sent || exits, qPrintable(QStringLiteral("the window closed at \"%1\"").arg(key)));
        }
        QCOMPARE(exit.count(), exits ? 1 : 0);
        if (exits)
            return;
        QVERIFY(w.form->isVisible());
        // Both menus are checked against the one expected name, so an empty name requires both to
        // be closed, and "mnuFile" requires mnuHelp to be closed.
        for (const char *menu : {"mnuFile", "mnuHelp"})
            QCOMPARE(Find<QMenu>(w.form.get(), menu)->isVisible(), menuOpen == QLatin1String(menu));
        // "menu bar" is a word of this table and not an object name, so it is handled before the
        // lookup by name. An empty entry leaves the focus unchecked.
        if (focus == QLatin1String("menu bar"))
            QCOMPARE(QApplication::focusWidget(), w.form->menuBar());
        else if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget(), Find<QWidget>(w.form.get(), qPrintable(focus)));
        // A menu left open would receive the keys of the next row, since the active pop-up comes
        // before the focused widget.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // F1

    void f1PopsUpTheFocusedControlsTopic_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::newRow("Find It!") << "cmdFind" << 0;
        QTest::newRow("query box (focus in its text field)") << "cboSearch" << 0;
        QTest::newRow("an option button") << "optExact" << 0;
        QTest::newRow("time limit") << "txtMax" << 1;
        QTest::newRow("engine check box") << "chkLycos" << 1;
    }
    void f1PopsUpTheFocusedControlsTopic()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        Window w;
        w.ui.SSTab1->setCurrentIndex(tab);
        auto *target = Find<QWidget>(w.form.get(), qPrintable(control));
        target->setFocus(Qt::TabFocusReason);
        // The topic is checked first, so that a control without a text fails here and not later as
        // a missing pop-up.
        QVERIFY(!target->whatsThis().isEmpty());
        QVERIFY(!HelpPopup());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QWidget *popup = HelpPopup();
        QVERIFY(popup);
        // Beside the control, in the program's font.
        const QRect control_ = QRect(target->mapToGlobal(QPoint(0, 0)), target->size());
        // The pop-up passes if its top is less than 30 pixels from the control's bottom edge or if
        // it overlaps the control. The next test sets closer limits on the place.
        QVERIFY2(qAbs(popup->geometry().top() - control_.bottom()) < 30 || popup->geometry().intersects(control_),
                 qPrintable(control));
        QCOMPARE(popup->font(), ProgramFont());
        // Another key closes it; the focus stays where it was.
        QTest::keyClick(popup, Qt::Key_Escape);
        // The pop-up may go away only after some events have been handled, so the check is
        // repeated until it holds or times out.
        QTRY_VERIFY(!HelpPopup());
        // The focus may be in the control itself or in a widget inside it, so either one counts as
        // unchanged.
        QCOMPARE(QApplication::focusWidget() == target || target->isAncestorOf(QApplication::focusWidget()), true);
    }

    void helpPopUpHangsBesideItsControlOnTheScreen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        // The point is a code and not a position: -1 leaves the window where it opened, 0 means
        // the left or top edge, and 1 the right or bottom edge. For example, (1, 0) is the top
        // right corner.
        QTest::addColumn<QPoint>("windowAt");
        QTest::newRow("Add 30 Sec., window at its place") << "cmdAdd" << 0 << QPoint(-1, -1);
        QTest::newRow("Add 30 Sec., window at the screen's left edge") << "cmdAdd" << 0 << QPoint(0, 0);
        QTest::newRow("Find It!, window at the screen's right edge") << "cmdFind" << 0 << QPoint(1, 0);
        QTest::newRow("Restore, window at the screen's foot") << "cmdRestore" << 1 << QPoint(1, 1);
        QTest::newRow("time limit, window at its place") << "txtMax" << 1 << QPoint(-1, -1);
    }
    void helpPopUpHangsBesideItsControlOnTheScreen()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        QFETCH(QPoint, windowAt);
        Window w;
        const QRect screen = w.form->screen()->availableGeometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen of
        // columns 0 to 799, a frame 300 wide goes to 799 + 1 - 300 = 500 and ends exactly at
        // column 799. The frame's size is used so that the borders stay on the screen too.
        if (windowAt.x() >= 0) // 0: at the screen's left or top edge, 1: at its right or bottom edge
            w.form->move(windowAt.x() ? screen.right() + 1 - w.form->frameGeometry().width() : screen.left(),
                         windowAt.y() ? screen.bottom() + 1 - w.form->frameGeometry().height() : screen.top());
        w.ui.SSTab1->setCurrentIndex(tab);
        auto *target = Find<QWidget>(w.form.get(), qPrintable(control));
        // A disabled widget does not take the focus, and F1 is sent to the focused control, so the
        // button has to be enabled first.
        target->setEnabled(true); // Add 30 Sec. as during a search
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_F1);
        QWidget *popup = HelpPopup();
        QVERIFY(popup);
        const QRect shown = popup->frameGeometry();
        const QRect place(target->mapToGlobal(QPoint(0, 0)), target->size());
        const QString where = QStringLiteral("pop-up %1,%2 %3x%4, control %5,%6 %7x%8, screen %9x%10")
                                  .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                  .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                                  .arg(screen.width()).arg(screen.height());
        // The whole frame has to be on the screen. This matters most in the rows that push the
        // window against an edge, where a pop-up hung in the usual place could run over it.
        QVERIFY2(screen.contains(shown), qPrintable(where));
        // Beside the control: just below or above it, and reaching over it sideways.
        const bool below = shown.top() > place.bottom() && shown.top() - place.bottom() <= 4;
        const bool above = shown.bottom() < place.top() && place.top() - shown.bottom() <= 4;
        QVERIFY2(below || above, qPrintable(where));
        // Sideways, the pop-up has to cover the control's left edge, with one pixel of tolerance.
        // It may start further left, as it must when there is too little room on the right.
        QVERIFY2(shown.left() <= place.left() + 1 && shown.right() >= place.left(), qPrintable(where));
        // Not off the window's left edge where there is room on the screen.
        if (w.form->frameGeometry().left() >= screen.left())
            QVERIFY2(shown.left() >= w.form->frameGeometry().left(), qPrintable(where));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!HelpPopup());
    }

    // The tab strip has no topic of its own: as on Windows, F1 there shows the help file's contents, beside it.
    void f1OnTheTabStripShowsTheContents()
    {
        Window w;
        QTabBar *strip = w.ui.SSTab1->tabBar();
        strip->setFocus(Qt::TabFocusReason);
        QVERIFY(!HelpPopup());
        QTest::keyClick(strip, Qt::Key_F1);
        QWidget *popup = HelpPopup();
        QVERIFY(popup);
        // The contents text is held by the window itself, so this shows that the strip, with no
        // topic of its own, falls back to it.
        QVERIFY2(w.form->whatsThis().startsWith(QStringLiteral("Trawlix asks several search engines at once.")),
                 qPrintable(w.form->whatsThis()));
        const QRect place(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        QVERIFY2(qAbs(popup->geometry().top() - place.bottom()) <= 4, "the pop-up hangs below the tab strip");
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!HelpPopup());
        QCOMPARE(QApplication::focusWidget(), strip);
    }

    void shiftF1StillPicksAControl()
    {
        Window w;
        w.ui.cmdFind->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.ui.cmdFind, Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QWhatsThis::inWhatsThisMode());
        QVERIFY(!HelpPopup()); // the pop-up waits for the click on a control
        // The mode belongs to the whole application and outlives this window, so it is switched
        // off here to keep it from swallowing the clicks of later tests.
        QWhatsThis::leaveWhatsThisMode();
    }

    // Look

    void classicPaletteInEveryWindowAndBox()
    {
        Window w;
        w.ui.mnuAbout->trigger();
        // The progress and About windows are opened before the list below is built, because
        // frmAbout() and frmParse() return a window only while it exists.
        w.form->OpenProgress();
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(w.form.get(), {QStringLiteral("Text")});
        // NotClassic puts the object name in its lines, so the box gets one to be recognisable in
        // a failure.
        box->setObjectName(QStringLiteral("messageBox"));
        const QWidget *windows[] = {w.form.get(), w.ui.frmAbout(), w.ui.frmParse(), box.get()};
        QStringList wrong;
        for (const QWidget *window : windows)
            wrong << NotClassic(window);
        // Controls take it from their window.
        for (const QWidget *control : std::initializer_list<const QWidget *>{
                 w.ui.cmdFind, w.ui.txtMax, w.ui.cboSearch, w.ui.optAll, w.ui.chkMinimize, w.ui.SSTab1})
            wrong << NotClassic(control);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // The counters keep their own black and cyan.
        QCOMPARE(w.ui.lblTime->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(w.ui.lblTime->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QCOMPARE(box->font(), ProgramFont());
        w.form->CloseProgress();
    }

    void everyCaptionFits()
    {
        Window w;
        w.ui.mnuAbout->trigger();
        w.form->OpenProgress();
        // The captions are first measured as they stand when the windows open. The texts that are
        // set later are measured one by one below.
        QStringList clipped = ClippedCaptions(w.form.get());
        clipped << ClippedCaptions(w.ui.frmAbout());
        // The texts the program puts into its labels later.
        w.ui.frmParse()->SetValue(100);
        clipped << ClippedCaptions(w.ui.frmParse());
        // The text is put in directly, so the width of a five-digit number is tested without
        // waiting for a counter to get there.
        w.ui.lblTime->setText(QStringLiteral("32767"));
        w.ui.Label13->setText(QStringLiteral("32767"));
        clipped << Clipping(w.ui.lblTime) << Clipping(w.ui.Label13);
        for (int engine = 0; engine < EngineCount; ++engine) {
            QLabel *status = w.ui.engineStatus[size_t(engine)];
            for (int phase = 1; phase <= 6; ++phase) {
                // The signal is sent by hand in place of a real transfer, so the label shows the
                // program's own text for each of the phases 1 to 6 without a request being made.
                emit w.ui.engineHttp[size_t(engine)]->PhaseReport(phase);
                clipped << Clipping(status);
            }
            status->setText(QStringLiteral("Doesn't support search."));
            clipped << Clipping(status);
        }
        // Clipping returns an empty text for a caption that fits, and the single labels above add
        // it to the list unchecked. These entries have to go before the list can be tested for
        // emptiness.
        clipped.removeAll(QString());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
        w.form->CloseProgress();
    }

    void tabControlIsWholeInsideTheWindow()
    {
        Window w;
        // The tab control's position is relative to its parent, so it is mapped to the form before
        // it is compared with the form's rectangle.
        const QRect tab(w.ui.SSTab1->mapTo(w.form.get(), QPoint(0, 0)), w.ui.SSTab1->size());
        QVERIFY2(w.form->rect().contains(tab), qPrintable(QStringLiteral("tab control %1,%2 %3x%4 in a %5x%6 window")
                                                              .arg(tab.x()).arg(tab.y()).arg(tab.width())
                                                              .arg(tab.height()).arg(w.form->width())
                                                              .arg(w.form->height())));
        // Its frame's dark bottom edge is on the screen: the bottom row of the tab control is drawn black.
        const QImage shown = w.form->screen()->grabWindow(w.form->winId()).toImage();
        QCOMPARE(QColor(shown.pixel(tab.center().x(), tab.bottom())), QColor(Qt::black));
        // right() and bottom() name the last column and row inside the control, so these two
        // pixels lie on its outermost edge. An edge cut off by the window would not be found in
        // the picture.
        QCOMPARE(QColor(shown.pixel(tab.right(), tab.center().y())), QColor(Qt::black));
    }

    // The progress window

    void progressWindowSitsCentredOverTheMainWindow()
    {
        Window w;
        w.form->move(40, 60);
        w.form->OpenProgress();
        FrmParse *progress = w.ui.frmParse();
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        const QPoint offset = progress->frameGeometry().center() - w.form->frameGeometry().center();
        // The distance is the sum of both offsets, so 1,1 passes and 2,1 does not. The small
        // tolerance covers centres that fall between two pixels when a width or height is even.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        w.form->CloseProgress();
    }

    void gaugeFillsAsResultsAreProcessed()
    {
        Window w;
        w.form->OpenProgress();
        FrmParse *progress = w.ui.frmParse();
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        auto *gauge = Find<QProgressBar>(progress, "gDone");
        const int track = gauge->width() - 4;
        // No pass of the event loop between the changes: the build runs on between its yields.
        for (int percent : {0, 1, 17, 41, 48, 68, 99, 100}) {
            // The gauge has to be repainted within this call, because the picture is taken
            // straight afterwards without letting the event loop run.
            w.form->SetProgress(percent);
            QCOMPARE(Find<QLabel>(progress, "lblDone")->text(), QString::number(percent) + QLatin1Char('%'));
            // The division rounds down: for a track of 150 columns, 17% gives 2550 / 100 = 25. One
            // column either way is accepted below, so the gauge may round differently.
            const int expected = track * percent / 100;
            const int filled = FilledColumns(progress);
            QVERIFY2(qAbs(filled - expected) <= 1, qPrintable(QStringLiteral("%1%: %2 columns filled, %3 expected")
                                                                  .arg(percent).arg(filled).arg(expected)));
        }
        w.form->CloseProgress();
    }

    void percentageReadsOnTheBarAndTheTrack()
    {
        Window w;
        w.form->OpenProgress();
        FrmParse *progress = w.ui.frmParse();
        QVERIFY(QTest::qWaitForWindowExposed(progress));
        auto *label = Find<QLabel>(progress, "lblDone");
        auto *gauge = Find<QProgressBar>(progress, "gDone");
        // The percentage has to lie wholly within the gauge, so that its letters stand on the bar
        // or the track and not on the window around them.
        QVERIFY(gauge->rect().contains(label->geometry()));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        // Empty and full: the letters are cyan with a black edge, whatever lies behind them.
        for (int percent : {0, 100}) {
            w.form->SetProgress(percent);
            // The picture is taken anew for each percentage. At 0 the letters stand on the empty
            // track and at 100 on the full bar, the two backgrounds they have to be readable on.
            const QImage shown = progress->screen()->grabWindow(progress->winId()).toImage();
            const QRect letters(label->mapTo(progress, QPoint(0, 0)), label->size());
            int cyan = 0, black = 0;
            for (int y = letters.top(); y <= letters.bottom(); ++y) {
                for (int x = letters.left(); x <= letters.right(); ++x) {
                    const QColor c(shown.pixel(x, y));
                    // Only exact matches are counted, so pixels blended at the edge of a letter
                    // add to neither number. Ten of each are enough to show that both the fill and
                    // the edge are drawn.
                    cyan += c == QColor(0, 255, 255);
                    black += c == QColor(Qt::black);
                }
            }
            QVERIFY2(cyan >= 10 && black >= 10, qPrintable(QStringLiteral("%1%: %2 cyan, %3 black pixels")
                                                              .arg(percent).arg(cyan).arg(black)));
        }
        w.form->CloseProgress();
    }

    // The results page's pictures

    void picturesAreWrittenWhenMissing()
    {
        QVERIFY(EnsureResultPictures());
        QImageReader heading(folder->path(QStringLiteral("Queries/result.jpg")));
        QCOMPARE(heading.format(), QByteArray("jpeg"));
        // JPEG does not keep exact pixel values, so only the size of the heading can be compared
        // with the drawn picture.
        QCOMPARE(heading.read().size(), HeadingPicture().size());
        QImageReader background(folder->path(QStringLiteral("Queries/back2.gif")));
        // The picture read back is converted to RGB32 before it is compared, since two images of
        // different formats are unequal even when they show the same colours.
        QCOMPARE(background.format(), QByteArray("gif"));
        // GIF keeps every pixel as drawn.
        QCOMPARE(background.read().convertToFormat(QImage::Format_RGB32), BackgroundPicture());
    }

    void picturesThereAreKept()
    {
        // Found without regard to case, as every program file is.
        folder->write(QStringLiteral("Queries/RESULT.JPG"), "the user's own");
        QVERIFY(EnsureResultPictures());
        QCOMPARE(folder->read(QStringLiteral("Queries/RESULT.JPG")), QByteArray("the user's own"));
        // On a file system that tells upper from lower case, a second file could be written beside
        // the user's own. Its absence shows that the existing name was recognised, while the
        // background picture, which was really missing, is still written.
        QVERIFY(!folder->exists(QStringLiteral("Queries/result.jpg")));
        QVERIFY(folder->exists(QStringLiteral("Queries/back2.gif")));
    }

    void noQueriesFolderNoPictures()
    {
        ProgramFolder bare(false);
        // Without a Queries folder the call reports failure, and it must not make the folder
        // itself.
        QVERIFY(!EnsureResultPictures());
        QVERIFY(!bare.exists(QStringLiteral("Queries")));
    }

    void findItKeepsThePictures()
    {
        QVERIFY(EnsureResultPictures());
        // An old answer is put beside the pictures, so the test can tell clearing the folder's
        // answers apart from clearing all of its files.
        folder->writeProgramFile("\\Queries\\Lycos.htm", "old answer");
        Window w;
        for (QCheckBox *engine : w.ui.engineCheck)
            engine->setChecked(false);
        w.ui.cboSearch->setEditText(QStringLiteral("cats"));
        // No engine is ticked, yet the click still removes the old answer, so the clearing does
        // not depend on a transfer being started.
        w.ui.cmdFind->click();
        QVERIFY(!folder->exists(QStringLiteral("Queries/Lycos.htm")));
        QVERIFY(folder->exists(QStringLiteral("Queries/result.jpg")));
        QVERIFY(folder->exists(QStringLiteral("Queries/back2.gif")));
    }

    void buildPutsThePicturesBesideTheProgram()
    {
        // The folder is a string literal supplied by the build and joined to the rest at compile
        // time. This test therefore looks at the built program's own files and not at the
        // temporary folder used by the others.
        const QString queries = QStringLiteral(TRAWLIX_PROGRAM_DIR "/Queries/");
        QCOMPARE(QImageReader(queries + QStringLiteral("result.jpg")).format(), QByteArray("jpeg"));
        QCOMPARE(QImageReader(queries + QStringLiteral("back2.gif")).format(), QByteArray("gif"));
    }

    void gifKeepsEveryColour_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("one") << 1 << true;
        // A GIF colour table has a power of two as its size, so three colours need a table of
        // four. The largest table has 256 entries, which the last two rows test from both sides.
        QTest::newRow("three (table padded to four)") << 3 << true;
        QTest::newRow("256") << 256 << true;
        QTest::newRow("257: too many for GIF") << 257 << false;
    }
    void gifKeepsEveryColour()
    {
        QFETCH(int, colours);
        QFETCH(bool, encoded);
        // 37 by 9 gives 333 pixels, more than the largest number of colours in the rows, so each
        // colour appears at least once.
        QImage image(37, 9, QImage::Format_RGB32);
        // The pixels are filled row by row, so i = 40 lands at x = 3, y = 1. Colours 0 to 255
        // differ in red. Colour 256 wraps to red 0 and blue 255 like colour 0, but has green 128
        // and not 0, so the last row really has 257 different colours.
        for (int i = 0; i < image.width() * image.height(); ++i)
            image.setPixel(i % image.width(), i / image.width(), qRgb(i % colours, (i % colours) / 2, 255 - i % colours));
        const QByteArray bytes = GifBytes(image);
        // An empty result is how GifBytes refuses an image, so the row with too many colours
        // expects no bytes and not a picture with some colours merged.
        QCOMPARE(!bytes.isEmpty(), encoded);
        if (encoded)
            QCOMPARE(QImage::fromData(bytes, "gif").convertToFormat(QImage::Format_RGB32), image);
    }
};

// The macro supplies main(), which prepares the process before the QApplication is made and
// returns the result of QTest::qExec. The include after it is needed because a class with Q_OBJECT
// is defined in this source file and not in a header.
TRAWLIX_WINDOW_TEST_MAIN(TestConventions)
#include "test_conventions.moc"
