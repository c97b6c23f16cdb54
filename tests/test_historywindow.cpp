// The query box's list on the real window: the history as the user sees it and picks from it, and Clear Search
// Index. What the run adds to the history and shows of it is tested in test_history.
#include "support/WindowSupport.h"

#include "base/engines/HttpRetriever.h"
#include "base/text/LocalBytes.h"

#include <QComboBox>
#include <QPushButton>

using namespace TestSupport;

namespace {
QStringList ListOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void Add(Window &f, const QString &query)
{
    f.ui.cboSearch->setEditText(query);
    f.ui.run->AddQueryToHistory();
}
} // namespace

class TestHistoryWindow : public ProgramTest {
    Q_OBJECT

private slots:
    void listShowsNonEmptyLinesInFileOrder()
    {
        folder->write(QStringLiteral("searches"), "zebra\r\n\r\napple\r\n\r\nmango\r\n");
        Window w;
        QCOMPARE(ListOf(w.ui.cboSearch), (Strings({"zebra", "apple", "mango"})));
        // A repeated query stays where it was.
        Add(w, QStringLiteral("apple"));
        w.ui.run->ReloadHistory();
        QCOMPARE(ListOf(w.ui.cboSearch), (Strings({"zebra", "apple", "mango"})));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("zebra\r\n\r\napple\r\n\r\nmango\r\n"));
    }

    void clearSearchIndex()
    {
        folder->write(QStringLiteral("searches"), "one\r\ntwo\r\n");
        Window w;
        w.ui.cboSearch->setEditText(QStringLiteral("typed"));
        w.ui.Command1->click();
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        QCOMPARE(w.ui.cboSearch->count(), 0);
        QCOMPARE(w.ui.cboSearch->currentText(), QString());
        // Without a file: the box is emptied all the same, without a message.
        w.ui.cboSearch->addItem(QStringLiteral("left"));
        w.ui.Command1->click();
        QCOMPARE(w.ui.cboSearch->count(), 0);
        // The next query creates the file again with one line.
        Add(w, QStringLiteral("fresh"));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("fresh\r\n"));
    }

    // A line that is not valid UTF-8, picked from the list, is searched and stored as its own bytes.
    void pickedLineKeepsItsBytes()
    {
        const QByteArray line("caf\xe9 \xff\xfe na\xc3\xafve");
        folder->write(QStringLiteral("searches"), line + "\r\n");
        Window w;
        QCOMPARE(w.ui.cboSearch->count(), 1);
        w.ui.cboSearch->setCurrentIndex(0);
        QCOMPARE(LocalBytesFromText(w.ui.cboSearch->currentText()), line);
        QCOMPARE(HttpRetriever::EncodeUrl(w.ui.cboSearch->currentText()), QByteArray("caf%E9%20%FF%FE%20na%C3%AFve"));
        w.ui.run->AddQueryToHistory();
        QCOMPARE(folder->read(QStringLiteral("searches")), line + "\r\n"); // found, not added again
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestHistoryWindow)
#include "test_historywindow.moc"
