// Cutting results out of the engines' answer texts.
#include "support/TestSupport.h"

#include "AnswerPages.h"
#include "base/files/TextFile.h"
#include "base/results/AnswerScan.h"
#include "base/results/ExtractionRules.h"


using namespace TestSupport;

namespace {
// Every result the scan takes from `text`, as "Url|Title|Score|Description|Engine".
QStringList Scan(int engine, int collection, const QByteArray &text)
{
    QStringList taken;
    // The collection goes in as a function, not a number, because the scan asks for it again while
    // it runs; here the answer stays the same.
    ScanAnswerText(ExtractionText(text), AnswerReadingTable()[engine], [collection] { return Collection(collection); },
                   [&](ResultEntry &e) {
                       taken << QString::fromLatin1(e.Url + '|' + e.Title + '|' + e.Score + '|' + e.Description + '|'
                                                    + e.Engine);
                   });
    return taken;
}
} // namespace

// Tests single cuts and searches on short texts, then scans of whole pages, then the length limit
// and a random comparison with QByteArray's own search. Positions in the cuts and searches count
// from 1, which leaves 0 free to mean not found. Qt Test runs the slot ending in _data first and
// then calls its partner once per row.
class TestExtraction : public QObject {
    Q_OBJECT
private slots:
    // A cut takes the characters from start through the end of the terminator, then removes drop
    // characters from the end. The stop is the position of the terminator's last character.
    void cutField_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QByteArray>("terminator");
        QTest::addColumn<int>("drop");
        QTest::addColumn<bool>("anyCase");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("stop");
        // The terminator covers 4 and 5, so the stop is 5; five characters less the two dropped
        // leave abc.
        QTest::newRow("up to the terminator") << QByteArray("abc\">rest") << 1 << QByteArray("\">") << 2 << false << QByteArray("abc") << 5;
        QTest::newRow("from the middle") << QByteArray("xxabc</a>") << 3 << QByteArray("</a>") << 4 << false << QByteArray("abc") << 9;
        QTest::newRow("terminator first") << QByteArray("</a>x") << 1 << QByteArray("</a>") << 4 << false << QByteArray() << 4;
        QTest::newRow("drop more than the field") << QByteArray("<x") << 1 << QByteArray("<") << 2 << false << QByteArray() << 1;
        // The drop need not equal the terminator's length: here it also takes off the blank before
        // the bracket.
        QTest::newRow("drop two at one") << QByteArray("abc <") << 1 << QByteArray("<") << 2 << false << QByteArray("abc") << 5;
        // Without a terminator the field is the whole rest, nothing dropped, and the stop is one
        // past the last character: 6 + 1.
        QTest::newRow("never comes") << QByteArray("abcdef") << 3 << QByteArray("%") << 1 << false << QByteArray("cdef") << 7;
        // A start past the end comes back unchanged as the stop, 9, not as the 4 that follows the
        // last character.
        QTest::newRow("start beyond the end") << QByteArray("abc") << 9 << QByteArray("%") << 1 << false << QByteArray() << 9;
        QTest::newRow("start at the last") << QByteArray("abc") << 3 << QByteArray("c") << 1 << false << QByteArray() << 3;
        // The same text under both case rules: Any stops at the capital closing tag, position 9,
        // while Exact passes over it to 14 and keeps it in the field.
        QTest::newRow("capitals with any") << QByteArray("Title</A>x</a>") << 1 << QByteArray("</a>") << 4 << true << QByteArray("Title") << 9;
        QTest::newRow("capitals with exact") << QByteArray("Title</A>x</a>") << 1 << QByteArray("</a>") << 4 << false << QByteArray("Title</A>x") << 14;
        QTest::newRow("terminator before start is not seen") << QByteArray("ab%cd%") << 4 << QByteArray("%") << 1 << false << QByteArray("cd") << 6;
    }
    void cutField()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        QFETCH(QByteArray, terminator);
        QFETCH(int, drop);
        QFETCH(bool, anyCase);
        QFETCH(QByteArray, field);
        QFETCH(int, stop);
        const Cut cut = ExtractionText(text).CutField(start, terminator, drop, anyCase ? CaseRule::Any : CaseRule::Exact);
        QCOMPARE(cut.field, field);
        QCOMPARE(int(cut.stop), stop);
    }

    void findFrom_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<int>("at");
        // text: "a\"b\"Summary:c"
        QTest::newRow("first") << 1 << QByteArray("\"") << 2;
        QTest::newRow("at or after from") << 3 << QByteArray("\"") << 4;
        QTest::newRow("at from itself") << 4 << QByteArray("\"") << 4;
        QTest::newRow("none after") << 5 << QByteArray("\"") << 0;
        QTest::newRow("case matters") << 1 << QByteArray("summary:") << 0;
        QTest::newRow("beyond the end") << 99 << QByteArray("c") << 0;
        QTest::newRow("last character") << 13 << QByteArray("c") << 13;
    }
    void findFrom()
    {
        QFETCH(int, from);
        QFETCH(QByteArray, pattern);
        QFETCH(int, at);
        QCOMPARE(int(ExtractionText("a\"b\"Summary:c").FindFrom(from, pattern)), at);
    }

    void workedPositions()
    {
        // Lycos at position 1: address 12..19, title from 22, description from 42.
        const QByteArray lycos = ") <a href=\"abcdefgh\">Title</a>0123456789Xdesc</b><br>";
        QCOMPARE(Scan(Lycos, 0, lycos), Strings({"abcdefgh|Title|100%|desc|Lycos"}));
        // Infoseek at position 1: position 12 (the quote) is skipped.
        const QByteArray infoseek = "<b><a href=\"http://a/\">T</a>12345678901234567D <123456789012345678901239%";
        // The title's closing tag ends at 28 and the description starts 18 further on, at 46. Its
        // cut stops at the bracket at 48 and drops two characters, the blank and the bracket,
        // leaving D. The score starts 24 after that stop, at 72.
        QCOMPARE(Scan(Infoseek, 0, infoseek), Strings({"http://a/|T|9|D|Infoseek"}));
    }

    void fixturePagesYieldTheirResults_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("collection");
        QTest::addColumn<QStringList>("expected");
        const QString d = QStringLiteral("Some words");
        // The pages are built with scores of 87 and 3, but just this row and the two Excite rows
        // take them from the page. The others expect a fixed 100, with a percent sign for Lycos.
        QTest::newRow("Infoseek Web") << 2 << 0 << Strings({"http://e/1|One|87|Some words|Infoseek", "http://e/2|Two|3|Some words|Infoseek"});
        QTest::newRow("Infoseek News") << 2 << 1 << Strings({"http://e/1|One|100|From Some words|Infoseek", "http://e/2|Two|100|From Some words|Infoseek"});
        QTest::newRow("Excite Web") << 1 << 0 << Strings({"http://e/1|One|87|Some words|Excite", "http://e/2|Two|3|Some words|Excite"});
        QTest::newRow("Excite News") << 1 << 1 << Strings({"http://e/1|One|87|Some words|Excite", "http://e/2|Two|3|Some words|Excite"});
        QTest::newRow("AltaVista Web") << 0 << 0 << Strings({"http://e/1|One|100|Some words|Alta Vista", "http://e/2|Two|100|Some words|Alta Vista"});
        QTest::newRow("AltaVista News") << 0 << 1 << Strings({"http://e/1|One|100||Alta Vista", "http://e/2|Two|100||Alta Vista"});
        QTest::newRow("Lycos") << 3 << 0 << Strings({"http://e/1|One|100%|Some words|Lycos", "http://e/2|Two|100%|Some words|Lycos"});
        QTest::newRow("Magellan") << 4 << 0 << Strings({"http://e/1|One|100|Some words|Magellan", "http://e/2|Two|100|Some words|Magellan"});
    }
    void fixturePagesYieldTheirResults()
    {
        QFETCH(int, engine);
        QFETCH(int, collection);
        QFETCH(QStringList, expected);
        const QByteArray page = AnswerPage(engine, collection == 1,
                                           {{"http://e/1", "One", "Some words", 87}, {"http://e/2", "Two", "Some words", 3}});
        // Read as the build reads it: lines joined with nothing between them.
        QCOMPARE(Scan(engine, collection, SplitLines(page).join()), expected);
    }

    void edgeCases_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("collection");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Infoseek markers in capitals")
            << 2 << 1 << QByteArray("<B><A HREF=\"u\">t</a>12345678901d <")
            << Strings({"u|t|100|d|Infoseek"});
        // The start marker matches in either case, as the row above shows, but the title ends at a
        // small-letter closing tag, so the capital one becomes part of it.
        QTest::newRow("Infoseek title closed in capitals runs on")
            << 2 << 1 << QByteArray("<b><a href=\"u\">t</A>x</a>12345678901d <")
            << Strings({"u|t</A>x|100|d|Infoseek"});
        // With no small-letter closing tag, the title takes the rest of the page and nothing is
        // left for the description. The result is still handed over.
        QTest::newRow("Lycos title closed in capitals runs to the end")
            << 3 << 0 << QByteArray(") <a href=\"u\">t</A>and the rest")
            << Strings({"u|t</A>and the rest|100%||Lycos"});
        QTest::newRow("Magellan title closed in capitals runs on")
            << 4 << 0 << QByteArray("border=0><a href=\"u\">12345678901234t</A>x</a><font size=-1>d</font>")
            << Strings({"u|t</A>x|100|d|Magellan"});
        // Unlike the three engines above, this one ends the title at a capital closing tag too.
        // Nine characters after Summary: are passed over before the description.
        QTest::newRow("Excite title closed in capitals is cut there")
            << 1 << 0 << QByteArray("<dt><font color=#ff0000><b>50%\"u\">t</A> Summary:123456789d<P>")
            << Strings({"u|t|50|d|Excite"});
        QTest::newRow("AltaVista title closed in capitals is cut there")
            << 0 << 0 << QByteArray("<dt><a href=\"u\"><strong>t</STRONG></a><dd>d<BR>")
            << Strings({"u|t|100|d|Alta Vista"});
        // The cut takes abc and the bracket, then drops two characters. That removes a blank
        // before the bracket where there is one; here the c goes instead.
        QTest::newRow("Infoseek description of three keeps two")
            << 2 << 1 << QByteArray("<b><a href=\"u\">t</a>12345678901abc<")
            << Strings({"u|t|100|ab|Infoseek"});
        QTest::newRow("Infoseek description starting at <")
            << 2 << 1 << QByteArray("<b><a href=\"u\">t</a>12345678901<b>")
            << Strings({"u|t|100||Infoseek"});
        // With no quote after the score, the address is read from the top of the page: x at
        // position 1, then T at 4, both before the marker that gave the 50.
        QTest::newRow("Excite without a quote after the score")
            << 1 << 1 << QByteArray("x\">T</a><dt><font color=#ff0000><b>50% no quote here")
            << Strings({"x|T|50|/a><dt><font color=#ff0000><b>50% no quote here|Excite"});
        // The replacement turns the last two bars and the name into |100%||Lycos, which gives an
        // empty title, the score and an empty description. The address is kept as far as the page
        // goes.
        QTest::newRow("page ends inside an address")
            << 3 << 0 << QByteArray(") <a href=\"http://cut.off/pa")
            << Strings({"http://cut.off/pa|||Lycos"}).replaceInStrings(QStringLiteral("||Lycos"), QStringLiteral("|100%||Lycos"));
        // The search for the next marker resumes before the end of the description, so b is found
        // inside a's text. After B's closing tag only eight characters remain, fewer than the
        // eleven passed over, so its description is empty.
        QTest::newRow("marker inside an earlier description")
            << 3 << 0 << QByteArray(") <a href=\"a\">A</a>12345678901x) <a href=\"b\">B</a></b><br>")
            << Strings({"a|A|100%|x) <a href=\"b\">B</a>|Lycos", "b|B|100%||Lycos"});
        QTest::newRow("AltaVista news marker")
            << 0 << 1 << QByteArray("<a href=x>Web</a> <a href=\"u\">t</a>")
            << Strings({"u|t|100||Alta Vista"});
        // The line feed is the first of the eleven characters passed over; if it were not counted,
        // the description would start one too late and lose the d.
        QTest::newRow("lone LF counts as a character")
            << 3 << 0 << QByteArray(") <a href=\"u\">t</a>\n2345678901d</b><br>")
            << Strings({"u|t|100%|d|Lycos"});
    }
    void edgeCases()
    {
        QFETCH(int, engine);
        QFETCH(int, collection);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QCOMPARE(Scan(engine, collection, text), expected);
    }

    void markerSplitByALineEndIsFound()
    {
        // The line end falls inside href. Joining the lines with nothing between them restores the
        // marker; a blank in its place would not.
        const QByteArray file = ") <a hr\r\nef=\"u\">t</a>12345678901d</b><br>";
        QCOMPARE(Scan(Lycos, 0, SplitLines(file).join()), Strings({"u|t|100%|d|Lycos"}));
    }

    void collectionChangeTakesEffectAtTheNextRule()
    {
        // AltaVista: the first result is taken as a web page, then the user switches to Usenet Articles.
        const QByteArray text = "<dt><a href=\"w\"><strong>W</strong></a><dd>d<br> Web</a> <a href=\"n\">N</a>";
        int collection = 0;
        QStringList taken;
        ScanAnswerText(ExtractionText(text), AnswerReadingTable()[AltaVista], [&] { return Collection(collection); },
                       [&](ResultEntry &e) {
                           taken << QString::fromLatin1(e.Url);
                           // This is set while the first result is being handed over. The second
                           // link has the news form, so a scan that asked for the collection just
                           // once would miss n.
                           collection = 1;
                       });
        QCOMPARE(taken, (Strings({"w", "n"})));
    }

    // A field is at most kMaxFieldBytes long, wherever its terminator lies; the stop position is not affected.
    void fieldsAreBounded()
    {
        const qsizetype max = ExtractionText::kMaxFieldBytes;
        const QByteArray filler(3 * max, 'x');
        const ExtractionText text(filler + "</a>" + filler);
        QCOMPARE(text.CutField(1, "</a>", 4, CaseRule::Exact).field, filler.left(max));
        QCOMPARE(text.CutField(1, "</a>", 4, CaseRule::Exact).stop, filler.size() + 4);
        // The second filler starts right after the four-character tag, hence + 5. No percent sign
        // follows, so this checks the limit on a field that runs to the end of the text.
        const Cut rest = text.CutField(filler.size() + 5, "%", 1, CaseRule::Exact);
        QCOMPARE(rest.field, filler.left(max));
        QCOMPARE(rest.stop, text.size() + 1);
        // A hostile Magellan page: a filler after the only anchor, and results without descriptions, whose cuts
        // all fall back to the filler.
        QByteArray page = "<font size=-1>" + QByteArray(1024 * 1024, 'y') + "</font>";
        for (int i = 0; i < 3; ++i)
            page += AnswerBlock(Magellan, false, {"http://h/" + QByteArray::number(i), "T", "", 1}).replace("<font size=-1>", "");
        const QStringList taken = Scan(Magellan, 0, page);
        QCOMPARE(taken.size(), 3);
        // The description may fill the limit; the other parts must fit in as much again.
        for (const QString &result : taken)
            QVERIFY(result.size() < 2 * max);
    }

    // Searches that resume from the last answer give what a search from scratch gives, in any order of starts.
    void searchesInAnyOrderMatchAPlainSearch()
    {
        QByteArray bytes;
        quint32 seed = 12345;
        // Unsigned arithmetic wraps at 32 bits by definition. The value is taken from bits 16 to
        // 30, so it lies between 0 and 32767, because the low bits of such a generator repeat
        // after a short period.
        const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
        // These are the characters of the patterns plus a capital A, so matches are frequent and
        // the two case rules can differ. The remainder by 8 leaves out the closing zero byte.
        const char alphabet[] = "ab<%\"A>/";
        for (int i = 0; i < 3000; ++i)
            bytes += alphabet[next() % 8];
        // One object serves all 20000 rounds; a new one per round would have no earlier answer to
        // resume from.
        const ExtractionText text(bytes);
        const QList<QByteArray> patterns = {"<", "%", "\">", "</a>", "ab", "b<a"};
        for (int i = 0; i < 20000; ++i) {
            const QByteArray pattern = patterns[int(next() % patterns.size())];
            const qsizetype start = qsizetype(next() % (bytes.size() + 3));
            const bool any = next() % 2;
            const Cut cut = text.CutField(start, pattern, pattern.size(), any ? CaseRule::Any : CaseRule::Exact);
            // A start of 0 counts as 1, and QByteArray counts from 0, hence the - 1.
            const qsizetype from = qMax<qsizetype>(start, 1) - 1;
            // Lower-casing the text alone is enough, because the patterns contain no capitals.
            const qsizetype at = any ? bytes.toLower().indexOf(pattern, from) : bytes.indexOf(pattern, from);
            // Past the end, the start itself comes back. Otherwise a two-character match at index
            // 3 gives 3 + 2 = 5, its last character counted from 1.
            if (qMax<qsizetype>(start, 1) > bytes.size())
                QCOMPARE(cut.stop, qMax<qsizetype>(start, 1));
            else
                QCOMPARE(cut.stop, at < 0 ? bytes.size() + 1 : at + pattern.size());
            const qsizetype findFrom = qsizetype(next() % (bytes.size() + 3));
            const qsizetype found = text.FindFrom(findFrom, pattern);
            // indexOf returns -1 for no match, so adding 1 yields FindFrom's 0 as well as turning
            // an index into a position.
            QCOMPARE(found, findFrom > bytes.size() ? 0 : bytes.indexOf(pattern, qMax<qsizetype>(findFrom, 1) - 1) + 1);
        }
    }
};

TRAWLIX_TEST_MAIN(TestExtraction)
#include "test_extraction.moc"
