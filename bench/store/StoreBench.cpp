// Replacing a player-set file durably, beside a bare write-flush-rename of the
// same bytes.

#include <benchmark/benchmark.h>

#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"
#include "support/BareWrite.h"

namespace {

// A sample with one fractional Tourney average, four filled Round slots and the same played count,
// 124, on every cup, so that the file has more than its defaults to encode.
tt::store::PlayerSetFile SampleFile() {
    tt::store::PlayerSetFile f;
    f.player1Name = "Bob";
    f.player2Name = "Ann";
    f.tourneysPlayed = 12;
    f.tourney[0].average = *tt::Decimal::Parse("850.5");
    f.currentRounds = 4;
    for (int k = 0; k < 4; ++k) f.slots[static_cast<std::size_t>(k)] = {"Bob", 120, "Ann", 100};
    f.roundsPlayed = f.rankRoundsPlayed = 124;
    for (auto& cup : f.cups) cup.played = 124;
    return f;
}

// Each iteration replaces the same key's file in a fresh folder, so every write after the first
// replaces an existing file.
void BM_ReplacePlayerSet(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-store");
    tt::store::DataFolder folder(root);
    if (!folder.EnsureFolders().ok()) state.SkipWithError("cannot create the data folder");
    const auto file = SampleFile();
    for (auto _ : state) {
        if (!tt::store::ReplacePlayerSet(folder, "Bob&Ann(Easy)", file).ok()) state.SkipWithError("replace failed");
    }
}
// Real time is measured because waiting on the disk flush takes wall time that CPU time would not
// count.
BENCHMARK(BM_ReplacePlayerSet)->UseRealTime();

void BM_BareWriteFsyncRename(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-store-bare");
    // The bytes are encoded once, outside the loop, so each iteration times only the write, the
    // flush and the rename.
    const std::string bytes = tt::store::EncodeLines(tt::store::ToLines(SampleFile()));
    for (auto _ : state) {
        if (!tt::bench::BareReplace(root / "Bob&Ann(Easy)", root / "Temp", bytes, false)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareWriteFsyncRename)->UseRealTime();

void BM_BareWriteFsyncRenameFsyncFolder(benchmark::State& state) {
    const auto root = tt::bench::FreshFolder("tt-bench-store-bare2");
    const std::string bytes = tt::store::EncodeLines(tt::store::ToLines(SampleFile()));
    for (auto _ : state) {
        // Passing true also opens the parent folder and fsyncs it after the rename.
        if (!tt::bench::BareReplace(root / "Bob&Ann(Easy)", root / "Temp", bytes, true)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareWriteFsyncRenameFsyncFolder)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
