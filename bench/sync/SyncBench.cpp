// The shared folder's figures, side by side in one run:
// - writing this machine's file after a change (a Round typed), on a Player
//   Set of 10,000 Rounds: as the program writes it, reading on from where its
//   last write left the history, beside the export read afresh and a bare
//   durable write of the same bytes;
// - reading a shared folder of five other machines' files, each the same
//   10,000 Rounds, with nothing new: once none has changed since it was read
//   (their stamps), once each was written again (as the program reads them,
//   and each planned whole), and once after a Round typed here.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "rivalry/LongHistory.h"
#include "support/RandomRound.h"
#include "store/SetupLists.h"
#include "support/BareWrite.h"
#include "sync/KeepInStep.h"

namespace {

using namespace tt;

// A program folder holding Bob and Ann's 10,000 Rounds, and a shared folder
// with this machine's file and five others holding the same.
struct Folders {
    std::filesystem::path root = bench::FreshFolder("tt-bench-sync");
    store::DataFolder data{root / "program"};
    sync::SharedFolder shared{root / "shared", "This machine"};

    Folders() {
        const auto h = bench_support::LongRivalryHistory(10000);
        auto replayed = history::Replay(h);
        std::filesystem::create_directories(root / "program");
        std::filesystem::create_directories(shared.folder);
        const bool ok = data.EnsureFolders().ok() && store::EnsureSetList(data).ok() && replayed.ok() &&
                        history::WriteNewHistory(data, h).ok() && store::ReplacePlayerSet(data, h.key, *replayed->file).ok() &&
                        store::AddEntry(data, store::SetupList::Keys, h.key).ok();
        const Status written = ok ? sync::WriteOwnFile(data, shared) : Status(Error{"the program folder"});
        if (!written) {
            std::fprintf(stderr, "could not set up: %s\n", written.message().c_str());
            std::abort();
        }
    }
    void WriteOthers() const {
        const std::string bytes = bench::ReadAll(shared.folder / sync::FileNameOf(shared.machine));
        for (int m = 1; m <= 5; ++m) {
            const auto name = sync::FileNameOf("Machine " + std::to_string(m));
            if (!bench::BareReplace(shared.folder / name, shared.folder / ("." + name), bytes, true)) std::abort();
        }
    }
};

const Folders& TheFolders() {
    static const Folders folders;
    return folders;
}

// Types a random Round on `day`, the `n`th second of it.
bool TypeRound(history::Keeper& keeper, std::mt19937& rng, const char* day, int n) {
    char when[32];
    std::snprintf(when, sizeof when, "%s %02d:%02d:%02d", day, n / 3600 % 24, n / 60 % 60, n % 60);
    return keeper.RecordRound(bench_support::RandomRound(rng), when).ok();
}

// Types a Round (the timer stopped), then writes this machine's file.
void WriteAfterEveryRound(benchmark::State& state, history::ExportMemory* memory) {
    const Folders& f = TheFolders();
    history::Keeper keeper(f.data);
    std::mt19937 rng(11);
    static int typed = 0;  // the Rounds of every run, each a second after the one before
    if (!sync::WriteOwnFile(f.data, f.shared, memory).ok()) state.SkipWithError("not written");
    for (auto _ : state) {
        state.PauseTiming();
        const bool recorded = TypeRound(keeper, rng, "2027-01-01", typed++);
        state.ResumeTiming();
        if (!recorded || !sync::WriteOwnFile(f.data, f.shared, memory).ok()) state.SkipWithError("not written");
    }
}

void BM_WriteOwnFileAfterARoundOf10000(benchmark::State& state) {
    history::ExportMemory memory;
    WriteAfterEveryRound(state, &memory);
}
BENCHMARK(BM_WriteOwnFileAfterARoundOf10000)->Unit(benchmark::kMillisecond);

void BM_WriteOwnFileAfterARoundOf10000ReadAfresh(benchmark::State& state) { WriteAfterEveryRound(state, nullptr); }
BENCHMARK(BM_WriteOwnFileAfterARoundOf10000ReadAfresh)->Unit(benchmark::kMillisecond);

void BM_BareWriteOfTheSameBytes(benchmark::State& state) {
    const Folders& f = TheFolders();
    const std::string bytes = bench::ReadAll(f.shared.folder / sync::FileNameOf(f.shared.machine));
    for (auto _ : state)
        if (!bench::BareReplace(f.root / "bare.csv", f.root / ".bare.csv", bytes, true)) state.SkipWithError("not written");
}
BENCHMARK(BM_BareWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_ReadFiveMachinesNothingChanged(benchmark::State& state) {
    const Folders& f = TheFolders();
    f.WriteOthers();
    sync::ReadStamps read;
    if (!sync::ReadOthers(f.data, f.shared, read, "2026-12-14 12:00:00").ok()) std::abort();
    for (auto _ : state) {
        auto readings = sync::ReadOthers(f.data, f.shared, read, "2026-12-14 12:00:00");
        if (!readings || !readings->empty()) state.SkipWithError("read something");
    }
}
BENCHMARK(BM_ReadFiveMachinesNothingChanged)->Unit(benchmark::kMillisecond);

// The five files written again with nothing new to this machine, as the
// others write theirs once they merged its latest change: read as the
// program's Session reads them, knowing this machine's own export, and read
// with no such knowledge (each file planned whole).
void ReadFiveWrittenAgain(benchmark::State& state, sync::OwnExport* own) {
    const Folders& f = TheFolders();
    f.WriteOthers();
    for (auto _ : state) {
        sync::ReadStamps read;  // as if each had been written again since
        auto readings = sync::ReadOthers(f.data, f.shared, read, "2026-12-14 12:00:00", own);
        if (!readings || readings->size() != 5) state.SkipWithError("not read");
        for (const auto& r : *readings)
            if (r.kind != sync::Reading::Kind::NothingNew) state.SkipWithError("something new");
    }
}

void BM_ReadFiveMachinesWrittenAgainNothingNew(benchmark::State& state) {
    sync::OwnExport own;
    ReadFiveWrittenAgain(state, &own);
}
BENCHMARK(BM_ReadFiveMachinesWrittenAgainNothingNew)->Unit(benchmark::kMillisecond);

void BM_ReadFiveMachinesWrittenAgainEachPlannedWhole(benchmark::State& state) { ReadFiveWrittenAgain(state, nullptr); }
BENCHMARK(BM_ReadFiveMachinesWrittenAgainEachPlannedWhole)->Unit(benchmark::kMillisecond);

// The first reading after a Round typed here (the timer stopped while it is
// typed, this machine's file written and the five others written as its
// copies): the first file settles this machine's histories as the merged
// block every machine then holds, the second is planned whole against them,
// and the rest are known to bring nothing.
void BM_ReadFiveMachinesAfterARoundTypedHere(benchmark::State& state) {
    const Folders& f = TheFolders();
    history::Keeper keeper(f.data);
    std::mt19937 rng(12);
    sync::OwnExport own;
    int typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = TypeRound(keeper, rng, "2027-02-01", typed++) &&
                           sync::WriteOwnFile(f.data, f.shared).ok();
        f.WriteOthers();
        state.ResumeTiming();
        sync::ReadStamps read;
        auto readings = sync::ReadOthers(f.data, f.shared, read, "2027-02-02 12:00:00", &own);
        if (!ready || !readings || readings->size() != 5) state.SkipWithError("not read");
        for (const auto& r : *readings)
            if (r.kind != sync::Reading::Kind::NothingNew && (r.kind != sync::Reading::Kind::Merged || r.news))
                state.SkipWithError("something new");
    }
}
BENCHMARK(BM_ReadFiveMachinesAfterARoundTypedHere)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
