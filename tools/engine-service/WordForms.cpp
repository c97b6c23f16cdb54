/*
 * Joins word forms by their endings alone, with a short list of exceptions and no dictionary.
 */
#include "WordForms.h"

#include <QList>

QByteArray PluralStem(QByteArrayView word)
{
    // Words whose last "s" is no plural ending, and which a plural rule would join to another word.
    static const QList<QByteArrayView> kept = {"news", "series", "species", "always", "perhaps", "lens"};
    if (word.size() < 4 || !word.endsWith('s') || kept.contains(word))
        return word.toByteArray();
    if (word.endsWith("ss") || word.endsWith("us") || word.endsWith("is"))
        return word.toByteArray();
    // Tested before the plain "s" rule, which would turn "libraries" into "librarie".
    if (word.endsWith("ies") && !word.endsWith("eies") && !word.endsWith("aies"))
        return word.chopped(3).toByteArray() + 'y';
    if (word.endsWith("sses") || word.endsWith("shes") || word.endsWith("ches") || word.endsWith("xes"))
        return word.chopped(2).toByteArray();
    return word.chopped(1).toByteArray();
}

QByteArray DoingForm(QByteArrayView word)
{
    // "user" is too short and gives nothing; "scanner" loses "er" and becomes "scanning".
    if (word.size() <= 4 || !(word.endsWith("er") || word.endsWith("or")))
        return {};
    return word.chopped(2).toByteArray() + "ing";
}
