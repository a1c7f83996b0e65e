// Any bytes as a player-set file on disk, then the program's whole use of it:
// read it as the statistics screen does and draw every page, record a Round
// on it, close its Tourney early when the page would offer it, and draw every
// page again. A damaged file must be refused and left byte for byte as it
// was; a good one must stay good through every write.

#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "domain/Game.h"
#include "recording/Recording.h"
#include "records/RecordSets.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"

namespace {

using namespace tt;

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void DrawEveryPage(const store::DataFolder& folder, const std::string& key) {
    auto lines = store::ReadLines(folder.PlayerSetPath(key), store::kMaxPlayerSetBytes);
    if (!lines) return;
    for (int index = 1; index <= records::kRecordSets; ++index)
        for (bool afterEarlyClose : {false, true}) {
            if (records::DrawCheckedRecordSet(index, *lines, afterEarlyClose).lines.empty())
                fuzz::Fail("a checked drawing without its frame line");
            if (records::DrawRecordSet(index, *lines, afterEarlyClose).lines.empty())
                fuzz::Fail("a drawing without its frame line");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > store::kMaxPlayerSetBytes + 16) return -1;  // past the limit it is refused unread
    store::DataFolder folder(fuzz::FreshProgramFolder());
    if (!folder.EnsureFolders() || !store::EnsureSetList(folder)) fuzz::Fail("could not set up the folder");
    const std::string key = "Ann&Bob(Easy)";
    {
        std::ofstream out(folder.PlayerSetPath(key), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string before = Bytes(folder.PlayerSetPath(key));
    DrawEveryPage(folder, key);

    const bool good = store::LoadPlayerSet(folder, key).ok();
    // The Round's totals come from the input's first byte, so both players win sometimes.
    const int t1 = 40 + (size > 0 ? data[0] % 80 : 0);
    auto recorded = recording::RecordRound(folder, testing_support::MakeRound("Ann", "Bob", "Easy", t1, 80));
    if (!good) {
        if (recorded.ok()) fuzz::Fail("a Round was recorded on a damaged file");
        if (Bytes(folder.PlayerSetPath(key)) != before) fuzz::Fail("a damaged file was written");
        return 0;
    }
    auto after = store::LoadPlayerSet(folder, key);
    if (!after || !after->has_value()) fuzz::Fail("a recording left a file that does not read");
    if (recorded.ok() && (*after)->roundsPlayed < 1) fuzz::Fail("a recorded Round is missing");
    DrawEveryPage(folder, key);

    const auto figures = recording::CurrentFiguresOf(**after, key);
    if (IsDecidedEarly(static_cast<int>(figures.p1Wins), static_cast<int>(figures.p2Wins),
                       static_cast<int>((*after)->currentRounds))) {
        (void)recording::CloseTourneyEarly(folder, figures);
        auto closed = store::LoadPlayerSet(folder, key);
        if (!closed || !closed->has_value()) fuzz::Fail("an early close left a file that does not read");
    }
    // The early close on figures the page never showed changes nothing it should not.
    (void)recording::CloseTourneyEarly(folder, {key, "7", 5, 1, 600, 400});
    if (!store::LoadPlayerSet(folder, key).ok()) fuzz::Fail("an early close left a damaged file");
    DrawEveryPage(folder, key);
    return 0;
}
