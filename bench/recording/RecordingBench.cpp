// Recording a Round into an existing Player Set, beside the one bare durable
// replace of a file of the same size that is the least such a recording needs.

#include <benchmark/benchmark.h>

#include "history/HistoryFile.h"
#include "history/Keeper.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/BareWrite.h"

namespace {

tt::recording::RoundEntry SampleRound() {
    tt::recording::RoundEntry e{"Bob", "Ann", "Easy", {}};
    // Player1 takes the first two races of every cup 9 to 6, Player2 the others 9 to 3.
    for (int box = 1; box <= tt::kEntries; ++box) {
        const int group = (box - 1) / 4, pos = (box - 1) % 4;
        const bool player1 = group % 2 == 0;
        e.racePoints[static_cast<std::size_t>(box - 1)] = pos < 2 ? (player1 ? 9 : 6) : (player1 ? 3 : 9);
    }
    return e;
}

void BM_RecordRound(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-recording");
    tt::store::DataFolder folder(root);
    if (!folder.EnsureFolders().ok() || !tt::store::EnsureSetList(folder).ok()) state.SkipWithError("setup failed");
    const auto round = SampleRound();
    if (!tt::recording::RecordRound(folder, round).ok()) state.SkipWithError("first Round failed");
    for (auto _ : state) {
        if (!tt::recording::RecordRound(folder, round).ok()) state.SkipWithError("recording failed");
    }
}
BENCHMARK(BM_RecordRound)->UseRealTime();

void BM_BareDurableReplace(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-recording-bare");
    const std::string bytes(tt::store::EncodeLines(tt::store::ToLines(tt::recording::FirstRoundFile(SampleRound()))));
    for (auto _ : state) {
        if (!tt::bench::BareReplace(root / "Bob&Ann(Easy)", root / "Temp", bytes, true)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareDurableReplace)->UseRealTime();

// The program records a Round through its history: the Round's line is
// appended to the Player Set's history first, then the file is replaced. Its
// floor is one bare durable append beside the one bare durable replace.
void BM_RecordRoundKept(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-recording-kept");
    tt::store::DataFolder folder(root);
    if (!folder.EnsureFolders().ok() || !tt::store::EnsureSetList(folder).ok()) state.SkipWithError("setup failed");
    const auto round = SampleRound();
    const std::string when = "2024-05-01 20:00:00";
    tt::history::Keeper keeper(folder);
    if (!keeper.RecordRound(round, when).ok()) state.SkipWithError("first Round failed");
    for (auto _ : state) {
        if (!keeper.RecordRound(round, when).ok()) state.SkipWithError("recording failed");
    }
}
BENCHMARK(BM_RecordRoundKept)->UseRealTime();

void BM_BareDurableReplaceAndAppend(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-recording-kept-bare");
    const std::string bytes(tt::store::EncodeLines(tt::store::ToLines(tt::recording::FirstRoundFile(SampleRound()))));
    const std::string line = tt::history::EventLine(
        tt::history::Event{tt::history::EventKind::Round, "2024-05-01 20:00:00", SampleRound(), 0, {}});
    for (auto _ : state) {
        if (!tt::bench::BareAppend(root / "History", line) ||
            !tt::bench::BareReplace(root / "Bob&Ann(Easy)", root / "Temp", bytes, true))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareDurableReplaceAndAppend)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
