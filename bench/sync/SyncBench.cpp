// The shared folder's figures, side by side in one run:
// - writing this machine's file after a change, on a Player Set of 10,000
//   Rounds (the export of every Player Set, written through a temporary),
//   beside a bare durable write of the same bytes;
// - reading a shared folder of five other machines' files, each the same
//   10,000 Rounds, with nothing new: once none has changed since it was read
//   (their stamps), and once each was written again (read and planned whole).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "rivalry/LongHistory.h"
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

void BM_WriteOwnFileOf10000Rounds(benchmark::State& state) {
    const Folders& f = TheFolders();
    for (auto _ : state)
        if (!sync::WriteOwnFile(f.data, f.shared).ok()) state.SkipWithError("not written");
}
BENCHMARK(BM_WriteOwnFileOf10000Rounds)->Unit(benchmark::kMillisecond);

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

void BM_ReadFiveMachinesWrittenAgainNothingNew(benchmark::State& state) {
    const Folders& f = TheFolders();
    f.WriteOthers();
    for (auto _ : state) {
        sync::ReadStamps read;  // as if each had been written again since
        auto readings = sync::ReadOthers(f.data, f.shared, read, "2026-12-14 12:00:00");
        if (!readings || readings->size() != 5) state.SkipWithError("not read");
        for (const auto& r : *readings)
            if (r.kind != sync::Reading::Kind::NothingNew) state.SkipWithError("something new");
    }
}
BENCHMARK(BM_ReadFiveMachinesWrittenAgainNothingNew)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
