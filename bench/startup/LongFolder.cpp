// Writes a program folder's Data/ with one Player Set of Bob and Ann of as
// many random Rounds as asked (rivalry/LongHistory.h), its file and its
// history, as the program would have left them, for timing the program's
// start on a long history:  bench_long_folder <program folder> <rounds>

#include <cstdio>
#include <cstdlib>

#include "history/Keeper.h"
#include "rivalry/LongHistory.h"
#include "store/SetupLists.h"

int main(int argc, char** argv) {
    using namespace tt;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <rounds>\n", argv[0]);
        return 2;
    }
    const store::DataFolder data{std::filesystem::path(argv[1])};
    const auto h = bench_support::LongRivalryHistory(std::atoi(argv[2]));
    auto replayed = history::Replay(h);
    const bool ok = data.EnsureFolders().ok() && store::EnsureSetList(data).ok() && replayed.ok() &&
                    history::WriteNewHistory(data, h).ok() && store::ReplacePlayerSet(data, h.key, *replayed->file).ok() &&
                    store::AddEntry(data, store::SetupList::Keys, h.key).ok() &&
                    store::AddEntry(data, store::SetupList::Player1Names, "Bob").ok() &&
                    store::AddEntry(data, store::SetupList::Player2Names, "Ann").ok();
    if (!ok) std::fprintf(stderr, "could not write the folder\n");
    return ok ? 0 : 1;
}
