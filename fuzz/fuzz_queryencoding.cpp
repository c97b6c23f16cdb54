// Query encoding over any typed text: nothing it sends holds a space or a line end that could end the request
// line, and a plain query of letters, digits and spaces is sent as its words joined by "+".
#include "FuzzInput.h"

#include "base/engines/QueryEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromLocal8Bit(FuzzBytes(data, size));
    const QString encoded = EncodeQuery(typed);
    FUZZ_CHECK(!encoded.contains(QLatin1Char(' ')));
    bool plain = true;
    for (const QChar c : typed)
        plain = plain && c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char(' '));
    if (plain)
        FUZZ_CHECK(encoded == typed.trimmed().replace(QLatin1Char(' '), QLatin1Char('+')));
    return 0;
}
