// Any bytes as a player-set file: reading it and drawing every page from it
// must never crash, and a file that reads must write back to the same lines.

#include "FuzzSupport.h"
#include "records/RecordSets.h"
#include "store/PlayerSetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = tt::fuzz::LinesOf(data, size);
    auto parsed = tt::store::ParsePlayerSet(lines);
    if (parsed.ok()) {
        const auto written = tt::store::ToLines(*parsed);
        auto again = tt::store::ParsePlayerSet(written);
        if (!again.ok() || !(*again == *parsed)) tt::fuzz::Fail("a parsed file does not read back the same");
    }
    for (int index = 0; index <= tt::records::kRecordSets + 1; ++index) {
        for (bool afterEarlyClose : {false, true}) {
            const auto drawing = tt::records::DrawRecordSet(index, lines, afterEarlyClose);
            if (drawing.lines.empty()) tt::fuzz::Fail("a drawing without its frame line");
        }
    }
    return 0;
}
