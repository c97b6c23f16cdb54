/*
 * Builds the fixed table that holds, for each search engine, the texts its requests are made from,
 * the strings looked for in its answers and the functions that extract results from them. The
 * first three engines get their request rows from SixRows, while Lycos and Magellan list two rows
 * by hand. MakeTable joins these with the other values of each engine, and EngineTable hands out
 * one shared, read-only copy. Values are matched to fields by position alone, so a new field or a
 * swapped pair of strings must be carried through all the rows.
 */
#include "app/EngineTable.h"

#include "results/ExtractionRules.h"

namespace {
using M = SearchMode;
using C = Collection;

// The three engines that serve every combination share the order in which the combinations are tested.
QList<RequestRow> SixRows(const char *anyWeb, const char *anyWebAfter, const char *allWeb, bool allMarked,
                          const char *allWebAfter, const char *exactWeb, const char *exactWebAfter,
                          const char *anyNews, const char *anyNewsAfter, const char *allNews,
                          const char *allNewsAfter, const char *exactNews, const char *exactNewsAfter)
{
    // Each row holds the text that goes before the query and the text that goes after it. For an
    // exact search the first ends in %22 and the second begins with it, which puts the query in
    // quotes: Infoseek with red+dog gives /Titles?qt=%22red+dog%22&col=WW&sv=IS&lk=noframes. One
    // allMarked value serves both All rows; it is true for Excite and Infoseek, whose All prefix
    // ends in %2B, an encoded plus, and false for AltaVista, whose prefix has none.
    return {
        {M::Any, C::WebPages, anyWeb, false, anyWebAfter},
        {M::All, C::WebPages, allWeb, allMarked, allWebAfter},
        {M::Exact, C::WebPages, exactWeb, false, exactWebAfter},
        {M::Any, C::UsenetArticles, anyNews, false, anyNewsAfter},
        {M::All, C::UsenetArticles, allNews, allMarked, allNewsAfter},
        {M::Exact, C::UsenetArticles, exactNews, false, exactNewsAfter},
    };
}

// The outer braces belong to std::array and the inner ones to the array it wraps. More rows than
// EngineCount will not compile.
std::array<EngineRow, EngineCount> MakeTable()
{
    // The pending entry is a pointer to a member, so it names a field of SearchState and needs a
    // state object before it can be read or set. The flag right after the request rows is true
    // just for Lycos and Magellan, the two with no Exact row and no usenet row. The extraction
    // functions stand as a pair, web first and then usenet; AltaVista has two different ones, and
    // the others name the same function twice.
    return {{
        {"AltaVista", "chkAltaVista", "&Alta Vista", "lblAltavista", "Label2", "Alta Vista:", "httpAltaVista",
         &SearchState::PendingAltaVista, "\\Queries\\AltaVista.htm", "\\Queries\\AltaVista.htm", "AltaVista",
         "AltaVista", "QueryAltaVista", "Alta Vista",
         SixRows("/cgi-bin/query?pg=q&what=web&fmt=.&q=", "",
                 "/cgi-bin/query?pg=aq&what=web&fmt=.&q=", false, "&r=&d0&d1=",
                 "/cgi-bin/query?pg=aq&what=web&fmt=.&q=%22", "%22&r=&d0&d1=",
                 "/cgi-bin/query?pg=q&what=news&fmt=.&q=", "",
                 "/cgi-bin/query?pg=aq&what=news&fmt=.&q=", "&r=&d0&d1=",
                 "/cgi-bin/query?pg=aq&what=news&fmt=.&q=%22", "%22&r=&d0&d1="),
         false, "<dt><a href", "mailto:", true, "<dt><a href=\"", "b</a> <a href=\"", ExtractAltaVistaWeb,
         ExtractAltaVistaUsenet, "altavista.digital.com"},
        {"Excite", "chkExcite", "&Excite", "lblExcite", "Label3", "Excite:", "httpExcite",
         &SearchState::PendingExcite, "\\Queries\\Excite.htm", "\\Queries\\Excite.htm", "Excite", "Excite",
         "QueryExcite", "Excite",
         SixRows("/search.gw?search=", "&collection=web&display=html2%2Clb",
                 "/search.gw?search=%2B", true, "&collection=web&showqbe=1&display=html2%2Clb",
                 "/search.gw?search=%22", "%22&collection=web&showqbe=1&display=html2%2Clb",
                 "/search.gw?search=", "&collection=news&display=html2%2Clb",
                 "/search.gw?search=%2B", "&collection=news&showqbe=1&display=html2%2Clb",
                 "/search.gw?search=%22", "%22&collection=news&showqbe=1&display=html2%2Clb"),
         false, "<dt>", "<dt>", true, "<dt><font color=#ff0000><b>", "<dt><font color=#ff0000><b>", ExtractExcite,
         ExtractExcite, "www.excite.com"},
        // The Infoseek page is written as InfoSeek.htm and read as Infoseek.htm; the path routine makes them one.
        {"Infoseek", "chkInfoseek", "&Infoseek", "lblInfoseek", "Label4", "Infoseek:", "httpInfoseek",
         &SearchState::PendingInfoseek, "\\Queries\\InfoSeek.htm", "\\Queries\\Infoseek.htm", "Infoseek",
         "InfoSeek", "QueryInfoseek", "Infoseek",
         SixRows("/Titles?qt=", "&col=WW&sv=IS&lk=noframes",
                 "/Titles?qt=%2B", true, "&col=WW&sv=IS&lk=noframes",
                 "/Titles?qt=%22", "%22&col=WW&sv=IS&lk=noframes",
                 "/Titles?qt=", "&col=NN&sv=IS&lk=noframes",
                 "/Titles?qt=%2B", "&col=NN&sv=IS&lk=noframes",
                 "/Titles?qt=%22", "%22&col=NN&sv=IS&lk=noframes"),
         false, "</a></b> &nbsp; <br>", "\"article\"", false, "<b><a href=", "<b><a href=", ExtractInfoseek,
         ExtractInfoseek, "guide.infoseek.com"},
        {"Lycos", "chkLycos", "&Lycos", "lblLycos", "Label9", "Lycos:", "httpLycos", &SearchState::PendingLycos,
         "\\Queries\\Lycos.htm", "\\Queries\\Lycos.htm", "Lycos", "Lycos", "QueryLycos", "Lycos",
         {{M::Any, C::WebPages, "/cgi-bin/pursuit?query=", false, ""},
          {M::All, C::WebPages, "/cgi-bin/pursuit?query=", false,
           "&matchmode=and&minscore=.5&maxhits=10&terse=standard"}},
         true, "<dt>", "<dt>", false, ") <a href=\"", ") <a href=\"", ExtractLycos, ExtractLycos, "www.lycos.com"},
        {"Magellan", "chkMagellan", "&Magellan", "lblMagellan", "Label15", "Magellan:", "httpMagellan",
         &SearchState::PendingMagellan, "\\Queries\\Magellan.htm", "\\Queries\\Magellan.htm", "Magellan",
         "Magellan", "QueryMagellan", "Magellan",
         {{M::Any, C::WebPages, "/searcher.cgi?query=", false, "&onlyrr=0&q.x=39&q.y=15"},
          {M::All, C::WebPages, "/searcher.cgi?query=", false, "&onlyrr=0&q.x=39&q.y=15"}},
         true, "\" border=0><a href=\"", "\" border=0><a href=\"", true, "border=0><a href=\"",
         "border=0><a href=\"", ExtractMagellan, ExtractMagellan, "searcher.mckinley.com"},
    }};
}
} // namespace

const std::array<EngineRow, EngineCount> &EngineTable()
{
    // Built on the first call and kept until the program ends, so the reference stays valid
    // between calls and code that runs during static initialization can ask for it too. The
    // language makes this first build happen once even when several threads call together.
    static const std::array<EngineRow, EngineCount> table = MakeTable();
    return table;
}
