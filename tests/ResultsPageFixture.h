#pragma once

// What the tests of the results page and those of its window share.
#include "support/TestSupport.h"

#include "AnswerPages.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace TestSupport {

// Where the build writes the merged page in `folder`.
inline QString ResultsPageIn(const ProgramFolder &folder)
{
    return folder.path(QStringLiteral("Queries/result.htm"));
}

// An answer's `n` plain results, "http://r<i>.example/" each: enough to give a build many yields.
inline QList<AnswerResult> PlainResults(int n)
{
    QList<AnswerResult> results;
    for (int i = 0; i < n; ++i)
        results << AnswerResult{"http://r" + QByteArray::number(i) + ".example/", "T", "d", 1};
    return results;
}

} // namespace TestSupport
