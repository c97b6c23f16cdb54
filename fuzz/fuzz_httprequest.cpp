// The engine service's request reader over any bytes a client may send: it ends, and does not crash.
#include "FuzzInput.h"

#include "HttpRequestReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto request = ParseHttpRequest(FuzzBytes(data, size));
    (void)request;
    return 0;
}
