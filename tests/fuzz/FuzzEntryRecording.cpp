// Any typed entry screen: validation must never crash, and what it lets
// through must record into files that read back whole and keep their rules.

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "recording/Recording.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "support/Invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // These statics are made once per fuzzing process, so every input reuses one folder, and the
    // setup lists keep the names added by earlier inputs.
    static const auto root = tt::fuzz::FreshProgramFolder();
    static const tt::store::DataFolder folder(root);
    static const bool ready = folder.EnsureFolders().ok() && tt::store::EnsureSetList(folder).ok();
    if (!ready) tt::fuzz::Fail("cannot create the data folder");

    tt::recording::EntryForm form;
    form.player1 = in.ConsumeRandomLengthString(24);
    form.player2 = in.ConsumeRandomLengthString(24);
    // The choices include a wrongly cased, a made-up and an empty difficulty, to reach
    // validation's refusals.
    static const char* difficulties[] = {"Easy", "Medium", "Hard", "easy", "Difficulty", ""};
    form.difficulty = difficulties[in.ConsumeIntegralInRange<int>(0, 5)];
    // Box texts include non-values such as "?", "" and "09"; any text that yields no value puts 0
    // points in that race.
    static const char* texts[] = {"0", "1", "3", "6", "9", "?", "", "09"};
    for (std::size_t i = 0; i < form.boxes.size(); ++i) {
        form.boxes[i] = texts[in.ConsumeIntegralInRange<int>(0, 7)];
        form.racePoints[i] = tt::EntryValue(form.boxes[i]).value_or(0);
    }
    auto v = tt::recording::Validate(folder, form);
    if (!v.ok()) tt::fuzz::Fail("validation could not read the lists");
    // A refused entry must carry its explanation and is never recorded.
    if (!v->entryValid) {
        if (v->message.empty()) tt::fuzz::Fail("an invalid Round without its line");
        return 0;
    }
    tt::recording::RoundEntry entry{form.player1, form.player2, form.difficulty, form.racePoints};
    auto line = tt::recording::RecordRound(folder, entry);
    if (!line.ok()) tt::fuzz::Fail(line.error().message.c_str());
    // The key comes from the same three fields the entry was recorded with, so reading it back
    // finds the file just written.
    const std::string key = tt::PlayerSetKey(form.player1, form.player2, form.difficulty);
    auto file = tt::store::LoadPlayerSet(folder, key);
    if (!file.ok() || !file->has_value()) tt::fuzz::Fail("the recorded file does not read back");
    const auto& f = **file;
    const auto broken = tt::testing_support::BrokenInvariants(f);
    if (!broken.empty()) tt::fuzz::Fail(broken.front().c_str());
    // Across all inputs so far, a name listed as player 1 must never also be listed as player 2.
    auto names1 = tt::store::ReadEntries(folder, tt::store::SetupList::Player1Names);
    auto names2 = tt::store::ReadEntries(folder, tt::store::SetupList::Player2Names);
    for (const auto& n : *names1)
        if (std::find(names2->begin(), names2->end(), n) != names2->end()) tt::fuzz::Fail("a name in both roles");
    return 0;
}
