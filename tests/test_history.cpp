// The history of queries in the file "searches" and the query box's list.
#include "support/WindowSupport.h"

#include "base/persistence/SearchHistory.h"

#include <QComboBox>
#include <QDir>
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
    f.ui.run->UpdateHistory(1);
}
} // namespace

class TestHistory : public ProgramTest {
    Q_OBJECT

private slots:
    void queriesAreKeptExactly_data()
    {
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("differ by case") << Strings({"Red dog", "red dog"}) << QByteArray("Red dog\r\nred dog\r\n");
        QTest::newRow("trailing blank") << Strings({"cat", "cat "}) << QByteArray("cat\r\ncat \r\n");
        QTest::newRow("repeat leaves the file") << Strings({"a", "b", "a"}) << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty query once") << Strings({"", "x", ""}) << QByteArray("\r\nx\r\n");
        QTest::newRow("leading blanks kept") << Strings({"  two  words"}) << QByteArray("  two  words\r\n");
    }
    void queriesAreKeptExactly()
    {
        QFETCH(QStringList, queries);
        QFETCH(QByteArray, file);
        Window w;
        for (const QString &query : queries)
            Add(w, query);
        QCOMPARE(folder->read(QStringLiteral("searches")), file);
    }

    void listShowsNonEmptyLinesInFileOrder()
    {
        folder->write(QStringLiteral("searches"), "zebra\r\n\r\napple\r\n\r\nmango\r\n");
        Window w;
        QCOMPARE(ListOf(w.ui.cboSearch), (Strings({"zebra", "apple", "mango"})));
        // A repeated query stays where it was.
        Add(w, QStringLiteral("apple"));
        w.ui.run->UpdateHistory(2);
        QCOMPARE(ListOf(w.ui.cboSearch), (Strings({"zebra", "apple", "mango"})));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("zebra\r\n\r\napple\r\n\r\nmango\r\n"));
    }

    void noHistoryNoFile()
    {
        Window w;
        QCOMPARE(w.ui.cboSearch->count(), 0);
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        w.ui.run->UpdateHistory(2);
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        w.ui.run->UpdateHistory(7); // any other mode does nothing
        QVERIFY(!folder->exists(QStringLiteral("searches")));
    }

    void otherBytesAndLongLinesSurvive()
    {
        const QByteArray odd("caf\xe9 \x01 tab\there\nlf inside");
        const QByteArray longLine(100000, 'q');
        folder->write(QStringLiteral("searches"), odd + "\r\n" + longLine + "\r\n");
        Window w;
        QCOMPARE(w.ui.cboSearch->count(), 2);
        Add(w, QStringLiteral("new one"));
        QCOMPARE(folder->read(QStringLiteral("searches")), odd + "\r\n" + longLine + "\r\nnew one\r\n");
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

    void historyThatCannotBeWrittenLeavesTheWindowUsable()
    {
        // A folder where the file should be: it can be neither read as a file nor replaced.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("searches")));
        Window w;
        w.ui.cboSearch->addItem(QStringLiteral("kept"));
        Add(w, QStringLiteral("query"));
        w.ui.run->UpdateHistory(2);
        QCOMPARE(ListOf(w.ui.cboSearch), Strings({"kept"}));
        QVERIFY(QFileInfo(folder->path(QStringLiteral("searches"))).isDir());
    }

    void lastLineWithoutLineEndIsEndedFirst()
    {
        folder->write(QStringLiteral("searches"), "old");
        QVERIFY(SearchHistory::Add("old"));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("old"));
        QVERIFY(SearchHistory::Add("new"));
        // The old last line is ended first instead of running into the new one.
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("old\r\nnew\r\n"));
    }
};

TRAWLIX_WINDOW_TEST_MAIN(TestHistory)
#include "test_history.moc"
