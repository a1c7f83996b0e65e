// The history's figures, side by side in one run:
// - replaying a 10,000-Round history after a correction near its start, from
//   the parsed events and from the file's bytes, beside the fold alone;
// - recording a Round with its history line, beside a bare durable replace of
//   the player-set file plus a bare durable append of the same line.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "history/Keeper.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/BareWrite.h"
#include "support/RandomRound.h"

namespace {

using namespace tt;

using bench_support::RandomRound;

// 10,000 Rounds with an early close wherever a Tourney was decided, and a
// correction of Round 5 as the last event.
history::History LongHistory() {
    std::mt19937 rng(10000);
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    std::optional<store::PlayerSetFile> file;
    for (int i = 0; i < 10000; ++i) {
        const auto round = RandomRound(rng);
        h.events.push_back({history::EventKind::Round, "2026-09-01 20:00:00", round, 0, {}});
        file = file ? recording::FoldRound(*file, round) : recording::FirstRoundFile(round);
        const auto fig = recording::CurrentFiguresOf(*file, h.key);
        if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(file->currentRounds))) {
            h.events.push_back({history::EventKind::Close, "2026-09-01 20:01:00", {}, 0, fig});
            file = recording::CloseEarly(*file, fig);
        }
    }
    h.events.push_back({history::EventKind::Correct, "2026-09-02 10:00:00", RandomRound(rng), 5, {}});
    return h;
}

void BM_ReplayCorrectionNearStartOf10000Rounds(benchmark::State& state) {
    const auto h = LongHistory();
    for (auto _ : state) {
        auto r = history::Replay(h);
        if (!r || r->rounds.size() != 10000) state.SkipWithError("replay failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReplayCorrectionNearStartOf10000Rounds)->Unit(benchmark::kMillisecond);

// The floor under any replay: the recording's own fold of the 10,000 Rounds.
void BM_FoldRoundsOnly10000(benchmark::State& state) {
    const auto h = LongHistory();
    for (auto _ : state) {
        std::optional<store::PlayerSetFile> f;
        for (const auto& e : h.events) {
            if (e.kind == history::EventKind::Round)
                f = f ? recording::FoldRound(*f, e.entry) : recording::FirstRoundFile(e.entry);
        }
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_FoldRoundsOnly10000)->Unit(benchmark::kMillisecond);

void BM_ReadAndReplay10000RoundHistoryFile(benchmark::State& state) {
    const std::string bytes = history::EncodeHistory(LongHistory());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        auto p = history::ParseHistory(bytes);
        if (!p) state.SkipWithError("parse failed");
        auto r = history::Replay(p->history);
        if (!r) state.SkipWithError("replay failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadAndReplay10000RoundHistoryFile)->Unit(benchmark::kMillisecond);

// A program folder whose Player Set has a history of `rounds` Rounds and the
// file it replays to.
store::DataFolder FolderWithHistory(const char* name, int rounds) {
    store::DataFolder folder(bench::FreshFolder(name));
    if (!folder.EnsureFolders().ok() || !store::EnsureSetList(folder).ok()) return folder;
    std::mt19937 rng(7);
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    for (int i = 0; i < rounds; ++i) h.events.push_back({history::EventKind::Round, "2026-09-01 20:00:00", RandomRound(rng), 0, {}});
    if (rounds == 0) return folder;
    (void)history::WriteNewHistory(folder, h);
    (void)recording::RecordRound(folder, h.events.front().entry);
    (void)store::ReplacePlayerSet(folder, h.key, *history::Replay(h)->file);
    return folder;
}

// Recording into a Player Set with `range(0)` Rounds of history already. The
// first recording reads and replays the whole history; the program then keeps
// the state it left, so the recordings after it do not.
void BM_RecordRoundWithHistory(benchmark::State& state) {
    const auto folder = FolderWithHistory("tt-bench-history", static_cast<int>(state.range(0)));
    std::mt19937 rng(8);
    const auto round = RandomRound(rng);
    history::Keeper keeper(folder);
    for (auto _ : state) {
        if (!keeper.RecordRound(round, "2026-09-01 20:00:00").ok()) state.SkipWithError("recording failed");
    }
}
BENCHMARK(BM_RecordRoundWithHistory)->Arg(0)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the first change after start-up adds: reading the file and the history
// and replaying it.
void BM_ReadHistoryState10000(benchmark::State& state) {
    const auto folder = FolderWithHistory("tt-bench-history-read", 10000);
    for (auto _ : state) {
        auto st = history::ReadHistoryState(folder, "Bob&Ann(Easy)");
        if (!st || st->agreement != history::Agreement::Agree) state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(st);
    }
}
BENCHMARK(BM_ReadHistoryState10000)->Unit(benchmark::kMillisecond);

void BM_BareDurableReplacePlusAppend(benchmark::State& state) {
    const auto root = bench::FreshFolder("tt-bench-history-bare");
    std::mt19937 rng(7);
    const auto round = RandomRound(rng);
    const std::string bytes = store::EncodeLines(store::ToLines(recording::FirstRoundFile(round)));
    const std::string line = history::EventLine({history::EventKind::Round, "2026-09-01 20:00:00", round, 0, {}});
    const auto log = root / "history";
    for (auto _ : state) {
        if (!bench::BareReplace(root / "Bob&Ann(Easy)", root / "Temp", bytes, true)) state.SkipWithError("write failed");
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        const bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                        ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) state.SkipWithError("append failed");
    }
}
BENCHMARK(BM_BareDurableReplacePlusAppend)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
