// Any bytes as a file to import into a folder that has a Player Set: the
// merge is worked out, and written when it can be. A file that cannot be
// merged must change nothing; one that can must leave the Player Set's file
// as its history replays, and merging it again must change nothing.

#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"

namespace {

using namespace tt;

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (std::size_t{1} << 16)) return -1;
    store::DataFolder folder(fuzz::FreshProgramFolder());
    if (!folder.EnsureFolders() || !store::EnsureSetList(folder)) fuzz::Fail("could not set up the folder");
    const std::string key = "Bob&Ann(Easy)";
    {
        history::Keeper keeper(folder);
        for (int i = 0; i < 3; ++i)
            if (!keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80 - 10 * i, 60), "2026-11-01 10:0" + std::to_string(i) + ":00"))
                fuzz::Fail("could not type the Rounds");
    }
    const std::string history = Bytes(history::HistoryPath(folder, key)), file = Bytes(folder.PlayerSetPath(key));
    const std::string csv(reinterpret_cast<const char*>(data), size);
    auto plan = history::PlanMerge(folder, csv);
    if (Bytes(history::HistoryPath(folder, key)) != history || Bytes(folder.PlayerSetPath(key)) != file)
        fuzz::Fail("working out a merge wrote something");
    if (!plan) {
        if (plan.error().message.rfind("The file was not merged: ", 0) != 0) fuzz::Fail("a refusal that does not say so");
        return 0;
    }
    if (!plan->merges) return 0;
    if (!history::WriteMerge(folder, *plan, "2026-12-01 10:00:00")) return 0;
    for (const auto& s : plan->sets) {
        auto st = history::ReadHistoryState(folder, s.key);
        if (!st || (st->agreement != history::Agreement::Agree && st->agreement != history::Agreement::NoHistory))
            fuzz::Fail("after a merge a file disagrees with its history");
    }
    auto again = history::PlanMerge(folder, csv);
    if (!again || again->Changes()) fuzz::Fail("merging the same file again changes something");
    return 0;
}
