/*
 * Walks the key list in order, reads each Player Set's history for its Rounds alone and turns it
 * into SetRounds, passing unreadable or disagreeing ones to the optional problem list.
 */
#include "rivalry/ReadSets.h"

#include "history/RoundsState.h"
#include "store/SetupLists.h"

namespace tt::rivalry {

std::vector<SetRounds> ReadSets(const store::DataFolder& data, std::vector<std::string>* problems) {
    const auto note = [problems](std::string line) {
        if (problems != nullptr) problems->push_back(std::move(line));
    };
    std::vector<SetRounds> sets;
    auto keys = store::ReadEntries(data, store::SetupList::Keys);
    if (!keys) return sets;
    for (const std::string& key : *keys) {
        auto st = history::ReadHistoryStateOfRounds(data, key);
        if (!st) {
            // A full stop is added only when the message lacks one, so the appended sentence reads
            // on.
            note(st.error().message + (st.error().message.ends_with(".") ? "" : ".") +
                 " It is left out of the Rivalry screen.");
            continue;
        }
        if (st->agreement == history::Agreement::NoHistory) continue;
        if (st->agreement == history::Agreement::Disagree) note(st->problem);
        sets.push_back(FromHistory(st->history, std::move(st->replayed)));
    }
    return sets;
}

}  // namespace tt::rivalry
