// Writes the fuzz targets' seed inputs, made from the test fixtures, into the folder given: one subfolder per
// target.
#include "AnswerPages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstdio>

namespace {
// The folder comes first because QFile creates no missing folders; a failed mkpath shows up as a
// failed open. Truncating lets a second run replace the seeds of the first. True is returned only
// when every byte was written and flushed, so a short write counts as a failure.
bool Write(const QString &dir, const QString &target, int n, const QByteArray &bytes)
{
    QDir().mkpath(dir + QLatin1Char('/') + target);
    QFile file(dir + QLatin1Char('/') + target + QStringLiteral("/seed-%1").arg(n));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

const QList<AnswerResult> kResults = {
    {"http://a.example/", "A <b>bold</b> title", "Words <i>and</i> more &amp; an <a href=\"http://x/\">x</a>", 90},
    {"http://shared.example/page", "Shared", "<font size=-1>small</font><br>line", 70},
    {"javascript:alert(1)", "<script>x()</script>", "a <!-- comment <meta http-equiv=refresh content=0>", 50},
};
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Each later write stands behind "ok &&", so the first failure stops all further writing and
    // main returns 1.
    bool ok = true;
    int n = 0;
    // The number runs over engine and collection together: engine 2 with usenet set gives seed 2 *
    // 2 + 1 = 5. Both targets get the same page under the same number.
    for (int engine = 0; engine < 5; ++engine) {
        for (const bool usenet : {false, true}) {
            const QByteArray page = AnswerPage(engine, usenet, kResults);
            ok = ok && Write(dir, QStringLiteral("fuzz_answerscan"), n, page);
            ok = ok && Write(dir, QStringLiteral("fuzz_linkcount"), n, page);
            ++n;
        }
    }
    n = 0;
    // The three fields are joined by NUL in the order in which the results page target takes its
    // pieces: address, title, description. Numbering for this target runs on through the two
    // hand-made seeds below.
    for (const AnswerResult &r : kResults)
        ok = ok && Write(dir, QStringLiteral("fuzz_resultspage"), n++, r.url + '\0' + r.title + '\0' + r.description);
    // Kept as an array because a plain char pointer would end at the first NUL; sizeof less 1
    // drops only the terminator the compiler adds. Its 8 NULs cut it into 9 pieces, three whole
    // records, the last with an empty address, the title "tips" and the empty description left by
    // the closing NUL.
    static const char records[] = "http://a/\0T\0D\0http://a/b\0<b>x\0<textarea>\0\0tips\0";
    ok = ok && Write(dir, QStringLiteral("fuzz_resultspage"), n++, QByteArray(records, sizeof records - 1));
    // Repeated attributes, which the parser can run into the next attribute's name.
    static const char repeated[] = "http://a/\0<font si ze=1 si ze=2>x\0<a href=http://b/ hr ef=x hr ef=y>y";
    ok = ok && Write(dir, QStringLiteral("fuzz_resultspage"), n++, QByteArray(repeated, sizeof repeated - 1));
    n = 0;
    for (const char *query : {"red dog", "  two  spaces  ", "AT&T", "C++", "100%", "a#b;c=d", "caf\xc3\xa9"})
        ok = ok && Write(dir, QStringLiteral("fuzz_queryencoding"), n++, query);
    n = 0;
    // Covers CR LF, a lone CR, a lone LF, blank lines and a missing last line end. The empty text
    // still makes a seed, as writing 0 of 0 bytes succeeds.
    for (const char *text : {"first\r\nsecond\r\n", "lone\rcr\nlf", "", "\r\n\r\n", "no end"})
        ok = ok && Write(dir, QStringLiteral("fuzz_historylines"), n++, text);
    n = 0;
    for (const char *request : {"GET /search?q=a+b HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                "GET / HTTP/1.0\r\n\r\n", "POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"})
        ok = ok && Write(dir, QStringLiteral("fuzz_httprequest"), n++, request);
    n = 0;
    // The first five follow the request paths of the engine table in its order; the sixth sends
    // only signs, two pluses and a lone quote, as its query.
    for (const char *target : {"/cgi-bin/query?pg=q&what=web&fmt=.&q=red+dog", "/search.gw?search=%2Bweb+%2Bbrowser&collection=news",
                               "/Titles?qt=%22big+red+dog%22&col=WW&sv=IS&lk=noframes", "/cgi-bin/pursuit?query=torrent&matchmode=and",
                               "/searcher.cgi?query=password+manager&onlyrr=0", "/Titles?qt=%2B%2B+%22&col=NN"})
        ok = ok && Write(dir, QStringLiteral("fuzz_enginequery"), n++, target);
    return ok ? 0 : 1;
}
