// Checks a program folder's data after an end-to-end run:
//   tt_check_data <program folder> <player-set key> <Rounds expected>
// The key must be listed once, its file must read whole with that many Rounds
// and keep its invariants, and no name may stand in both name lists.

#include <algorithm>
#include <cstdio>
#include <string>

#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "support/Invariants.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program folder> <player-set key> <rounds>\n", argv[0]);
        return 2;
    }
    const tt::store::DataFolder folder(argv[1]);
    const std::string key = argv[2];
    const long rounds = std::stol(argv[3]);

    auto keys = tt::store::ReadEntries(folder, tt::store::SetupList::Keys);
    Check(keys.ok(), "List reads");
    if (keys.ok()) Check(std::count(keys->begin(), keys->end(), key) == 1, "List holds " + key + " once");

    auto file = tt::store::LoadPlayerSet(folder, key);
    Check(file.ok() && file->has_value(), "the player-set file of " + key + " reads whole");
    if (file.ok() && file->has_value()) {
        const auto& f = **file;
        Check(f.roundsPlayed == rounds, "it holds " + std::to_string(rounds) + " Round(s), found " + std::to_string(f.roundsPlayed));
        const auto broken = tt::testing_support::BrokenInvariants(f);
        Check(broken.empty(), "it keeps every rule of its layout");
        for (const auto& rule : broken) Check(false, "broken: " + rule);
    }
    auto names1 = tt::store::ReadEntries(folder, tt::store::SetupList::Player1Names);
    auto names2 = tt::store::ReadEntries(folder, tt::store::SetupList::Player2Names);
    Check(names1.ok() && names2.ok(), "the name lists read");
    if (names1.ok() && names2.ok()) {
        bool apart = true;
        for (const auto& n : *names1) apart = apart && std::find(names2->begin(), names2->end(), n) == names2->end();
        Check(apart, "no name stands in both roles");
    }
    return failures == 0 ? 0 : 1;
}
