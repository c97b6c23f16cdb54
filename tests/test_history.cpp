// The history of queries in the file "searches" and the query box's list.
#include "support/TestSupport.h"

#include "persistence/SearchHistory.h"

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

void Add(Form1 &f, const QString &query)
{
    f.cboSearch->setEditText(query);
    f.UpdateHistory(1);
}
} // namespace

class TestHistory : public ProgramTest {
    Q_OBJECT

private slots:
    void queriesAreKeptExactly_data()
    {
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("differ by case") << QStringList{"Red dog", "red dog"} << QByteArray("Red dog\r\nred dog\r\n");
        QTest::newRow("trailing blank") << QStringList{"cat", "cat "} << QByteArray("cat\r\ncat \r\n");
        QTest::newRow("repeat leaves the file") << QStringList{"a", "b", "a"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty query once") << QStringList{"", "x", ""} << QByteArray("\r\nx\r\n");
        QTest::newRow("leading blanks kept") << QStringList{"  two  words"} << QByteArray("  two  words\r\n");
    }
    void queriesAreKeptExactly()
    {
        QFETCH(QStringList, queries);
        QFETCH(QByteArray, file);
        Window w;
        for (const QString &query : queries)
            Add(*w.form, query);
        QCOMPARE(folder->read(QStringLiteral("searches")), file);
    }

    void listShowsNonEmptyLinesInFileOrder()
    {
        folder->write(QStringLiteral("searches"), "zebra\r\n\r\napple\r\n\r\nmango\r\n");
        Window w;
        QCOMPARE(ListOf(w.form->cboSearch), (QStringList{"zebra", "apple", "mango"}));
        // A repeated query stays where it was.
        Add(*w.form, QStringLiteral("apple"));
        w.form->UpdateHistory(2);
        QCOMPARE(ListOf(w.form->cboSearch), (QStringList{"zebra", "apple", "mango"}));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("zebra\r\n\r\napple\r\n\r\nmango\r\n"));
    }

    void noHistoryNoFile()
    {
        Window w;
        QCOMPARE(w.form->cboSearch->count(), 0);
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        w.form->UpdateHistory(2);
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        w.form->UpdateHistory(7); // any other mode does nothing
        QVERIFY(!folder->exists(QStringLiteral("searches")));
    }

    void otherBytesAndLongLinesSurvive()
    {
        const QByteArray odd("caf\xe9 \x01 tab\there\nlf inside");
        const QByteArray longLine(100000, 'q');
        folder->write(QStringLiteral("searches"), odd + "\r\n" + longLine + "\r\n");
        Window w;
        QCOMPARE(w.form->cboSearch->count(), 2);
        Add(*w.form, QStringLiteral("new one"));
        QCOMPARE(folder->read(QStringLiteral("searches")), odd + "\r\n" + longLine + "\r\nnew one\r\n");
    }

    void clearSearchIndex()
    {
        folder->write(QStringLiteral("searches"), "one\r\ntwo\r\n");
        Window w;
        w.form->cboSearch->setEditText(QStringLiteral("typed"));
        w.form->Command1->click();
        QVERIFY(!folder->exists(QStringLiteral("searches")));
        QCOMPARE(w.form->cboSearch->count(), 0);
        QCOMPARE(w.form->cboSearch->currentText(), QString());
        // Without a file: the box is emptied all the same, without a message.
        w.form->cboSearch->addItem(QStringLiteral("left"));
        w.form->Command1->click();
        QCOMPARE(w.form->cboSearch->count(), 0);
        // The next query creates the file again with one line.
        Add(*w.form, QStringLiteral("fresh"));
        QCOMPARE(folder->read(QStringLiteral("searches")), QByteArray("fresh\r\n"));
    }

    void historyThatCannotBeWrittenLeavesTheWindowUsable()
    {
        // A folder where the file should be: it can be neither read as a file nor replaced.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("searches")));
        Window w;
        w.form->cboSearch->addItem(QStringLiteral("kept"));
        Add(*w.form, QStringLiteral("query"));
        w.form->UpdateHistory(2);
        QCOMPARE(ListOf(w.form->cboSearch), QStringList{"kept"});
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

TRAWLIX_TEST_MAIN(TestHistory)
#include "test_history.moc"
