// The engine service's request reader over any bytes a client may send: it ends without a crash, stays within
// its bounds, and reads the same head whether the bytes come at once or one by one.
#include "FuzzInput.h"

#include "HttpRequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    HttpRequestHead whole;
    const HttpRequestReader::Status status = ReadRequestHead(bytes, &whole);

    HttpRequestReader reader;
    for (qsizetype i = 0; i < bytes.size() && reader.status() == HttpRequestReader::Status::NeedMore; ++i)
        reader.Feed(QByteArrayView(bytes).sliced(i, 1));
    FUZZ_CHECK(reader.status() == status);
    if (status == HttpRequestReader::Status::Complete) {
        const HttpRequestHead &head = reader.Head();
        FUZZ_CHECK(head.method == whole.method && head.target == whole.target && head.version == whole.version);
        FUZZ_CHECK(head.fields == whole.fields);
        FUZZ_CHECK(head.fields.size() <= HttpRequestReader::kMaxFields);
        FUZZ_CHECK(head.target.size() <= HttpRequestReader::kMaxHeadBytes);
    }
    return 0;
}
