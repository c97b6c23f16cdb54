// A field of any bytes, set into its real place on a results page between sentinel results: the sentinels keep
// their parents, order and text, and no element outside the allowed set appears (tests/PagePlacement.h).
#include "FuzzInput.h"

#include "../tests/PagePlacement.h"
#include "base/results/AnswerCharset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The page writes UTF-8: every field reaches the sanitizer decoded, as the build hands it on.
    const QByteArray field = FieldDecoder("windows-1252").ToUtf8(FuzzBytes(data, size)).replace('\r', ' ');
    using PagePlacement::Place;
    for (const Place place : {Place::Title, Place::Description, Place::Score, Place::Url}) {
        const QString fault = PagePlacement::Check(field, place);
        if (!fault.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(fault));
        FUZZ_CHECK(fault.isEmpty());
    }
    return 0;
}
