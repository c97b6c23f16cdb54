// The answer scan and the cuts over any answer text: every field within its bound, and each cut, asked in any
// order, the same as a plain search from scratch.
#include "FuzzInput.h"

#include "base/results/AnswerScan.h"


namespace {
// The cut as the design states it, searching from the start every time, without a bound on the field.
Cut PlainCut(const QByteArray &t, qsizetype start, const QByteArray &terminator, qsizetype drop, CaseRule rule)
{
    start = qMax<qsizetype>(start, 1);
    if (start > t.size())
        return {QByteArray(), start};
    const qsizetype at = rule == CaseRule::Exact ? t.indexOf(terminator, start - 1) : t.toLower().indexOf(terminator, start - 1);
    if (at < 0)
        return {t.mid(start - 1), t.size() + 1};
    const qsizetype stop = at + terminator.size();
    const qsizetype kept = stop - (start - 1) - drop;
    return {kept > 0 ? t.mid(start - 1, kept) : QByteArray(), stop};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const ExtractionText text(bytes);
    for (int engine = 0; engine < EngineCount; ++engine) {
        for (const Collection collection : {Collection::WebPages, Collection::UsenetArticles}) {
            ScanAnswerViews(text, AnswerReadingTable()[size_t(engine)], [collection] { return collection; },
                            [](ResultEntry &entry) {
                                for (const QByteArray *field : {&entry.Url, &entry.Title, &entry.Score, &entry.Description})
                                    FUZZ_CHECK(field->size() <= ExtractionText::kMaxFieldBytes);
                                return true;
                            });
        }
    }

    // Cuts in the order the input's first bytes give, against the plain cut.
    static const QList<QByteArray> terminators = {"\">", "</a>", "<", "%", "\"", "<p>", "</font>"};
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        const QByteArray &terminator = terminators[data[i] % terminators.size()];
        const CaseRule rule = data[i] & 0x80 ? CaseRule::Any : CaseRule::Exact;
        const qsizetype start = qsizetype(data[i + 1]) * qsizetype(size) / 255;
        const Cut cut = text.CutField(start, terminator, terminator.size(), rule);
        const Cut plain = PlainCut(bytes, start, terminator, terminator.size(), rule);
        FUZZ_CHECK(cut.stop == plain.stop);
        FUZZ_CHECK(cut.field == plain.field.left(ExtractionText::kMaxFieldBytes));
        const qsizetype found = text.FindFrom(start, terminator);
        FUZZ_CHECK(found == (start > bytes.size() ? 0 : bytes.indexOf(terminator, qMax<qsizetype>(start, 1) - 1) + 1));
    }
    return 0;
}
