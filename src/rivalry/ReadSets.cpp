#include "rivalry/ReadSets.h"

#include "history/Keeper.h"
#include "store/SetupLists.h"

namespace tt::rivalry {

std::vector<SetRounds> ReadSets(const store::DataFolder& data) {
    std::vector<SetRounds> sets;
    auto keys = store::ReadEntries(data, store::SetupList::Keys);
    if (!keys) return sets;
    for (const std::string& key : *keys) {
        auto st = history::ReadHistoryState(data, key);
        if (!st || st->agreement == history::Agreement::NoHistory) continue;
        sets.push_back(FromHistory(st->history, st->replayed));
    }
    return sets;
}

}  // namespace tt::rivalry
