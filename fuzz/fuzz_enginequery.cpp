// The engine service's query path over any request target: it is read, refused or answered from a small index
// of the bundled sample, without a crash, and every answer is a whole page of at most the results asked for.
#include <xapian.h> // before Qt's headers, whose keywords it would otherwise meet
#include "FuzzInput.h"

#include "CatalogueIndex.h"
#include "EngineResponder.h"
#include "EngineSearch.h"

#include <memory>

namespace {
EngineResponder &Responder()
{
    static const std::unique_ptr<EngineResponder> responder = [] {
        const QString path = FuzzScratch() + QStringLiteral("/sample-index");
        BuildIndex(ParseCatalogue(SampleCatalogue()), path, "the sample");
        return std::make_unique<EngineResponder>(path, 0, 1);
    }();
    return *responder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray target = FuzzBytes(data, size);
    const HttpAnswer answer = Responder().Respond("GET", target);
    FUZZ_CHECK(answer.status == 200 || answer.status == 404 || answer.status == 414);
    FUZZ_CHECK(answer.body.endsWith("</html>\r\n"));
    const std::optional<EngineRequest> request = ParseRequest(target);
    FUZZ_CHECK((answer.status == 404) == !request.has_value());
    if (answer.status == 200) {
        FUZZ_CHECK(request->engine >= 0 && request->engine < 5);
        FUZZ_CHECK(answer.body.count("\r\n") <= 2 * EngineResultCount(request->engine) + 3);
    }
    return 0;
}
