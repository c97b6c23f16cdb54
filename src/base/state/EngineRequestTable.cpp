/*
 * Describes what each engine is asked: its host, the request texts for the combinations of search
 * mode and collection it serves, the option key that selects it and the file its answer goes to.
 * AltaVista, Excite and Infoseek serve all six combinations, so their rows are spread out by
 * SixRows. Lycos and Magellan list just two by hand, any and all words in web pages, and set
 * unsupportedWithoutRequest. The table is built once, at the first call of EngineRequestTable, and
 * is read-only from then on.
 */
#include "base/state/EngineRequestTable.h"

namespace {
using M = SearchMode;
using C = Collection;

// The text before and after the query in one request.
struct Around {
    // Begins with the slash of the path, as the host is held apart in defaultHost. For an exact
    // phrase it ends with %22, the encoded opening quote.
    const char *before;
    // For an exact phrase this begins with the closing %22, so both halves must change together.
    // AltaVista's exact web search for jazz becomes
    // /cgi-bin/query?pg=aq&what=web&fmt=.&q=%22jazz%22&r=&d0&d1=.
    const char *after;
};

// The requests of an engine that serves every combination, in the order the combinations are tested.
struct SixRequests {
    // Initializers name these members and must keep this order. One that is left out still builds,
    // but both its pointers are then null.
    Around anyWeb, allWeb, exactWeb, anyNews, allNews, exactNews;
    // Where this is true, the all-words text before the query already ends in %2B, so the first
    // word has its plus from there. The plus is encoded because a bare one in a query string is
    // commonly read as a space.
    bool allMarked; // the all-words requests mark every word with a plus
};

// Pairs each text with its mode and collection, web pages first and Usenet second. The plus flag
// reaches the two all-words rows only; any-word and exact searches are fixed at false. The
// argument may be a temporary, since its pointers lead to string literals that outlive it.
QList<RequestRow> SixRows(const SixRequests &r)
{
    return {
        {M::Any, C::WebPages, r.anyWeb.before, false, r.anyWeb.after},
        {M::All, C::WebPages, r.allWeb.before, r.allMarked, r.allWeb.after},
        {M::Exact, C::WebPages, r.exactWeb.before, false, r.exactWeb.after},
        {M::Any, C::UsenetArticles, r.anyNews.before, false, r.anyNews.after},
        {M::All, C::UsenetArticles, r.allNews.before, r.allMarked, r.allNews.after},
        {M::Exact, C::UsenetArticles, r.exactNews.before, false, r.exactNews.after},
    };
}

std::array<EngineRequestRow, EngineCount> MakeTable()
{
    // Rows are matched to engines by position, not by name, so they must follow EngineIndex.
    return {{
        {
            .name = "AltaVista",
            .selectedKey = {.saved = "AltaVista", .read = "AltaVista"},
            .defaultHost = "altavista.digital.com",
            .requests = {.rows = SixRows({.anyWeb = {"/cgi-bin/query?pg=q&what=web&fmt=.&q=", ""},
                                          .allWeb = {"/cgi-bin/query?pg=aq&what=web&fmt=.&q=", "&r=&d0&d1="},
                                          .exactWeb = {"/cgi-bin/query?pg=aq&what=web&fmt=.&q=%22", "%22&r=&d0&d1="},
                                          .anyNews = {"/cgi-bin/query?pg=q&what=news&fmt=.&q=", ""},
                                          .allNews = {"/cgi-bin/query?pg=aq&what=news&fmt=.&q=", "&r=&d0&d1="},
                                          .exactNews = {"/cgi-bin/query?pg=aq&what=news&fmt=.&q=%22",
                                                        "%22&r=&d0&d1="},
                                          .allMarked = false})},
            .answerFile = "\\Queries\\AltaVista.htm",
        },
        {
            .name = "Excite",
            .selectedKey = {.saved = "Excite", .read = "Excite"},
            .defaultHost = "www.excite.com",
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
            .answerFile = "\\Queries\\Excite.htm",
        },
        // The Infoseek option is saved as "Infoseek" and read as "InfoSeek", and its page written as InfoSeek.htm
        // (the readers read Infoseek.htm); keys and paths are matched without regard to case, which makes each one.
        {
            .name = "Infoseek",
            .selectedKey = {.saved = "Infoseek", .read = "InfoSeek"},
            .defaultHost = "guide.infoseek.com",
            .requests = {.rows = SixRows({.anyWeb = {"/Titles?qt=", "&col=WW&sv=IS&lk=noframes"},
                                          .allWeb = {"/Titles?qt=%2B", "&col=WW&sv=IS&lk=noframes"},
                                          .exactWeb = {"/Titles?qt=%22", "%22&col=WW&sv=IS&lk=noframes"},
                                          .anyNews = {"/Titles?qt=", "&col=NN&sv=IS&lk=noframes"},
                                          .allNews = {"/Titles?qt=%2B", "&col=NN&sv=IS&lk=noframes"},
                                          .exactNews = {"/Titles?qt=%22", "%22&col=NN&sv=IS&lk=noframes"},
                                          .allMarked = true})},
            .answerFile = "\\Queries\\InfoSeek.htm",
        },
        {
            .name = "Lycos",
            .selectedKey = {.saved = "Lycos", .read = "Lycos"},
            .defaultHost = "www.lycos.com",
            .requests = {.rows = {{.mode = M::Any, .collection = C::WebPages, .before = "/cgi-bin/pursuit?query="},
                                  {.mode = M::All, .collection = C::WebPages, .before = "/cgi-bin/pursuit?query=",
                                   .after = "&matchmode=and&minscore=.5&maxhits=10&terse=standard"}},
                         .unsupportedWithoutRequest = true},
            .answerFile = "\\Queries\\Lycos.htm",
        },
        {
            .name = "Magellan",
            .selectedKey = {.saved = "Magellan", .read = "Magellan"},
            .defaultHost = "searcher.mckinley.com",
            .requests = {.rows = {{.mode = M::Any, .collection = C::WebPages, .before = "/searcher.cgi?query=",
                                   .after = "&onlyrr=0&q.x=39&q.y=15"},
                                  {.mode = M::All, .collection = C::WebPages, .before = "/searcher.cgi?query=",
                                   .after = "&onlyrr=0&q.x=39&q.y=15"}},
                         .unsupportedWithoutRequest = true},
            .answerFile = "\\Queries\\Magellan.htm",
        },
    }};
}
} // namespace

const std::array<EngineRequestRow, EngineCount> &EngineRequestTable()
{
    // The rows hold lists that are filled at run time, so the table cannot be a constant like the
    // one for reading answers. A local static is built at the first call, which also makes it
    // ready for a caller that runs during static initialization, and the language guarantees that
    // it is built only once even if threads meet here.
    static const std::array<EngineRequestRow, EngineCount> table = MakeTable();
    return table;
}
