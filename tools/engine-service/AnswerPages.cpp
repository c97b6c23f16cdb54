/*
 * Builds the HTML answer page of one of five search engines from a list of results. AnswerPage
 * writes a fixed head and foot and puts between them what AnswerBlock returns for each result, in
 * the list's order. AnswerBlock picks the markup by engine number and, for engines 0 to 2, also by
 * the usenet flag. The result's texts go into the markup as given, with no escaping.
 */
#include "AnswerPages.h"

namespace {
QByteArray Num(int n) { return QByteArray::number(n); }
} // namespace

QByteArray AnswerBlock(int engine, bool usenet, const AnswerResult &r)
{
    switch (engine) {
    case 0: // AltaVista
        if (!usenet)
            return "<dt><a href=\"" + r.url + "\"><strong>" + r.title + "</strong></a><dd>" + r.description
                + "<br>\r\n";
        // For Usenet the description is used as the sender's address, both as link target and as
        // visible text.
        return "<a href=\"/news\">Web</a> <a href=\"" + r.url + "\">" + r.title + "</a> from <a href=\"mailto:"
            + r.description + "\">" + r.description + "</a><br>\r\n";
    case 1: // Excite
        return "<dt><font color=#ff0000><b>" + Num(r.score) + "% </b></font><a href=\"" + r.url + "\">" + r.title
            + "</a><br>\r\n" + (usenet ? "<b>from: " : "<b>Summary:</b><br> ") + r.description + "<p>\r\n";
    case 2: // Infoseek
        if (!usenet)
            return "<b><a href=\"" + r.url + "\">" + r.title + "</a></b> &nbsp; <br> " + r.description
                + " <br><font size=-2>Score " + Num(r.score) + "%</font><p>\r\n";
        return "<b><a href=\"" + r.url + "\">" + r.title + "</a></b> &nbsp;From " + r.description
            + " <br><img src=\"n.gif\" alt=\"article\"><p>\r\n";
    case 3: // Lycos
        return "<dt>" + Num(r.score) + ") <a href=\"" + r.url + "\">" + r.title + "</a><br><b>Abs:" + r.description
            + "</b><br>\r\n";
    case 4: // Magellan
        return "<img src=\"dot.gif\" border=0><a href=\"" + r.url + "\"><font size=+0>" + r.title
            + "</a></font><br><font size=-1>" + r.description + "</font><p>\r\n";
    default:
        // An unknown engine number gives no block, so AnswerPage then returns just its head and
        // foot.
        return {};
    }
}

QByteArray AnswerPage(int engine, bool usenet, const QList<AnswerResult> &results)
{
    QByteArray page = "<html><head><title>Search results</title></head><body>\r\n<h2>Results</h2>\r\n";
    for (const AnswerResult &r : results)
        page += AnswerBlock(engine, usenet, r);
    page += "<hr></body></html>\r\n";
    return page;
}
