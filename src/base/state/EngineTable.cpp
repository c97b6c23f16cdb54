/*
 * Holds the data by which the engines differ, so that the code using it can run one flow for every
 * engine and look up what it needs in a row. EngineTable hands out one constant array, which
 * MakeTable fills on the first call; SixRows expands the compact SixRequests form into request
 * rows for the engines that serve every combination of mode and collection. Callers find a row by
 * its position, as QueryEngine does with its engine number, so the rows must stand in the order of
 * those numbers.
 */
#include "base/state/EngineTable.h"

namespace {
using M = SearchMode;
using C = Collection;
using R = ExtractionRuleId;

// The text before and after the query in one request.
struct Around {
    // Already percent-encoded, since the query is put straight behind it. It may end with the
    // start of the query's own syntax: %22 opens a quoted phrase, %2B puts a plus on the first
    // word.
    const char *before;
    // Must close whatever the text before the query opened. AltaVista's exact request for red+fox
    // ends in q=%22red+fox%22&r=&d0&d1=, where the second %22 comes from here.
    const char *after;
};

// The requests of an engine that serves every combination, in the order the combinations are tested.
struct SixRequests {
    // The designated initializers in MakeTable have to follow this order. An entry left out would
    // still compile, but would hold null pointers, and SixRows would copy them over the default
    // that RequestRow has for its last field.
    Around anyWeb, allWeb, exactWeb, anyNews, allNews, exactNews;
    // Covers the words after the first, whose plus is already in the text before the query. With
    // Excite, red+fox is sent as search=%2Bred+%2Bfox: the first %2B stands in the table, the
    // second is put in by MarkedQuery.
    bool allMarked; // the all-words requests mark every word with a plus
};

// Gives each pair of mode and collection exactly one row, so an engine built this way has a
// request for whatever the user picks and can leave unsupportedWithoutRequest at its default of
// false.
QList<RequestRow> SixRows(const SixRequests &r)
{
    // The values are positional and follow RequestRow: mode, collection, text before, markedQuery,
    // text after. Only the two all-words rows take allMarked; the others pass false, because a
    // plus on each word would change an any-words search or break up a quoted phrase.
    return {
        {M::Any, C::WebPages, r.anyWeb.before, false, r.anyWeb.after},
        {M::All, C::WebPages, r.allWeb.before, r.allMarked, r.allWeb.after},
        {M::Exact, C::WebPages, r.exactWeb.before, false, r.exactWeb.after},
        {M::Any, C::UsenetArticles, r.anyNews.before, false, r.anyNews.after},
        {M::All, C::UsenetArticles, r.allNews.before, r.allMarked, r.allNews.after},
        {M::Exact, C::UsenetArticles, r.exactNews.before, false, r.exactNews.after},
    };
}

// A new engine needs a row here at the position of its number, and EngineCount has to grow with
// it. If there were fewer rows than EngineCount, the rest would be filled with null pointers
// without a compile error. Lycos and Magellan list just the any-words and all-words requests for
// web pages; their flag makes QueryEngine report the other four combinations as unsupported.
std::array<EngineRow, EngineCount> MakeTable()
{
    // The markers are written in lower case because the caseless comparison lowers only the page's
    // bytes, so a capital letter in a marker would never match. Counting and extraction have
    // separate markers even where they look alike: AltaVista's web counting marker stops at href,
    // while its extraction marker runs on through the opening quote. An engine without Usenet
    // requests still fills both collections' fields, with the same marker and rule.
    return {{
        {
            .name = "AltaVista",
            .responseFile = {.written = "\\Queries\\AltaVista.htm", .read = "\\Queries\\AltaVista.htm"},
            .settingsKey = {.written = "AltaVista", .read = "AltaVista"},
            .resultsName = "Alta Vista",
            .requests = {.rows = SixRows({.anyWeb = {"/cgi-bin/query?pg=q&what=web&fmt=.&q=", ""},
                                          .allWeb = {"/cgi-bin/query?pg=aq&what=web&fmt=.&q=", "&r=&d0&d1="},
                                          .exactWeb = {"/cgi-bin/query?pg=aq&what=web&fmt=.&q=%22", "%22&r=&d0&d1="},
                                          .anyNews = {"/cgi-bin/query?pg=q&what=news&fmt=.&q=", ""},
                                          .allNews = {"/cgi-bin/query?pg=aq&what=news&fmt=.&q=", "&r=&d0&d1="},
                                          .exactNews = {"/cgi-bin/query?pg=aq&what=news&fmt=.&q=%22",
                                                        "%22&r=&d0&d1="},
                                          .allMarked = false})},
            .counting = {.markerWeb = "<dt><a href", .markerUsenet = "mailto:", .yieldBeforeMarker = true},
            .extraction = {.markerWeb = "<dt><a href=\"", .markerUsenet = "b</a> <a href=\"",
                           .ruleWeb = R::AltaVistaWeb, .ruleUsenet = R::AltaVistaUsenet},
            .defaultHost = "altavista.digital.com",
        },
        {
            .name = "Excite",
            .responseFile = {.written = "\\Queries\\Excite.htm", .read = "\\Queries\\Excite.htm"},
            .settingsKey = {.written = "Excite", .read = "Excite"},
            .resultsName = "Excite",
            .requests = {.rows = SixRows({.anyWeb = {"/search.gw?search=", "&collection=web&display=html2%2Clb"},
                                          .allWeb = {"/search.gw?search=%2B",
                                                     "&collection=web&showqbe=1&display=html2%2Clb"},
                                          .exactWeb = {"/search.gw?search=%22",
                                                       "%22&collection=web&showqbe=1&display=html2%2Clb"},
                                          .anyNews = {"/search.gw?search=", "&collection=news&display=html2%2Clb"},
                                          .allNews = {"/search.gw?search=%2B",
                                                      "&collection=news&showqbe=1&display=html2%2Clb"},
                                          .exactNews = {"/search.gw?search=%22",
                                                        "%22&collection=news&showqbe=1&display=html2%2Clb"},
                                          .allMarked = true})},
            .counting = {.markerWeb = "<dt>", .markerUsenet = "<dt>", .yieldBeforeMarker = true},
            .extraction = {.markerWeb = "<dt><font color=#ff0000><b>", .markerUsenet = "<dt><font color=#ff0000><b>",
                           .ruleWeb = R::Excite, .ruleUsenet = R::Excite},
            .defaultHost = "www.excite.com",
        },
        // The Infoseek page is written as InfoSeek.htm and read as Infoseek.htm; the path routine makes them one.
        {
            .name = "Infoseek",
            .responseFile = {.written = "\\Queries\\InfoSeek.htm", .read = "\\Queries\\Infoseek.htm"},
            .settingsKey = {.written = "Infoseek", .read = "InfoSeek"},
            .resultsName = "Infoseek",
            .requests = {.rows = SixRows({.anyWeb = {"/Titles?qt=", "&col=WW&sv=IS&lk=noframes"},
                                          .allWeb = {"/Titles?qt=%2B", "&col=WW&sv=IS&lk=noframes"},
                                          .exactWeb = {"/Titles?qt=%22", "%22&col=WW&sv=IS&lk=noframes"},
                                          .anyNews = {"/Titles?qt=", "&col=NN&sv=IS&lk=noframes"},
                                          .allNews = {"/Titles?qt=%2B", "&col=NN&sv=IS&lk=noframes"},
                                          .exactNews = {"/Titles?qt=%22", "%22&col=NN&sv=IS&lk=noframes"},
                                          .allMarked = true})},
            .counting = {.markerWeb = "</a></b> &nbsp; <br>", .markerUsenet = "\"article\"",
                         .yieldBeforeMarker = false},
            .extraction = {.markerWeb = "<b><a href=", .markerUsenet = "<b><a href=", .ruleWeb = R::Infoseek,
                           .ruleUsenet = R::Infoseek},
            .defaultHost = "guide.infoseek.com",
        },
        {
            .name = "Lycos",
            .responseFile = {.written = "\\Queries\\Lycos.htm", .read = "\\Queries\\Lycos.htm"},
            .settingsKey = {.written = "Lycos", .read = "Lycos"},
            .resultsName = "Lycos",
            .requests = {.rows = {{.mode = M::Any, .collection = C::WebPages, .before = "/cgi-bin/pursuit?query="},
                                  {.mode = M::All, .collection = C::WebPages, .before = "/cgi-bin/pursuit?query=",
                                   .after = "&matchmode=and&minscore=.5&maxhits=10&terse=standard"}},
                         .unsupportedWithoutRequest = true},
            .counting = {.markerWeb = "<dt>", .markerUsenet = "<dt>", .yieldBeforeMarker = false},
            .extraction = {.markerWeb = ") <a href=\"", .markerUsenet = ") <a href=\"", .ruleWeb = R::Lycos,
                           .ruleUsenet = R::Lycos},
            .defaultHost = "www.lycos.com",
        },
        {
            .name = "Magellan",
            .responseFile = {.written = "\\Queries\\Magellan.htm", .read = "\\Queries\\Magellan.htm"},
            .settingsKey = {.written = "Magellan", .read = "Magellan"},
            .resultsName = "Magellan",
            .requests = {.rows = {{.mode = M::Any, .collection = C::WebPages, .before = "/searcher.cgi?query=",
                                   .after = "&onlyrr=0&q.x=39&q.y=15"},
                                  {.mode = M::All, .collection = C::WebPages, .before = "/searcher.cgi?query=",
                                   .after = "&onlyrr=0&q.x=39&q.y=15"}},
                         .unsupportedWithoutRequest = true},
            .counting = {.markerWeb = "\" border=0><a href=\"", .markerUsenet = "\" border=0><a href=\"",
                         .yieldBeforeMarker = true},
            .extraction = {.markerWeb = "border=0><a href=\"", .markerUsenet = "border=0><a href=\"",
                           .ruleWeb = R::Magellan, .ruleUsenet = R::Magellan},
            .defaultHost = "searcher.mckinley.com",
        },
    }};
}
} // namespace

// The reference stays valid until the program exits, so callers may keep references to single
// rows. Indexing the array does no range check: the engine number must lie between 0 and
// EngineCount - 1.
const std::array<EngineRow, EngineCount> &EngineTable()
{
    // Built once, on first use, so it is ready even for a caller that runs during static
    // initialization.
    static const std::array<EngineRow, EngineCount> table = MakeTable();
    return table;
}
