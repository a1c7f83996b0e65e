// The history's figures, side by side in one run:
// - replaying a 10,000-Round history after a correction near its start, from
//   the parsed events and from the file's bytes, beside the fold alone;
// - recording a Round with its history line, beside a bare durable replace of
//   the player-set file plus a bare durable append of the same line;
// - reading and replaying a history of 2,000,000 events (Rounds and undos),
//   piece by piece as the program does, beside reading it whole and parsing
//   every event first, each with its peak memory in a process of its own;
// - importing 100,000 Rounds in 100 Player Sets (its time, and its peak memory
//   in a process of its own), beside bare durable writes of the files it leaves;
// - the first undo in a 200 MiB history an older program wrote, which rewrites
//   it with a newer header, beside the same done with the file held whole.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>


#include <map>
#include <random>

#include "history/Csv.h"
#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/BareWrite.h"
#include "support/OlderHistory.h"
#include "support/RandomRound.h"

namespace {

using namespace tt;

using bench_support::OlderHistoryFolder;
using bench_support::RandomRound;
using bench_support::WriteRoundsAndUndos;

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

// File > Undo and File > Redo in a Player Set of 1,000 and 100,000 Rounds, one after the
// other as a person might press them, each from the call to the files on disk
// (the keeper already holds the Player Set, as after the change being undone).
// Beside it, the baseline to beat: a fold of the whole history.
void BM_UndoRedo(benchmark::State& state) {
    const auto folder = FolderWithHistory("tt-bench-history-undo", static_cast<int>(state.range(0)));
    history::Keeper keeper(folder);
    std::mt19937 rng(9);
    if (!keeper.CorrectRound("Bob&Ann(Easy)", 5, RandomRound(rng), "2026-09-02 10:00:00").ok())
        state.SkipWithError("correction failed");
    bool redo = false;
    for (auto _ : state) {
        auto done = redo ? keeper.Redo("Bob&Ann(Easy)", "2026-09-02 10:00:01") : keeper.Revert("Bob&Ann(Easy)", "2026-09-02 10:00:01");
        if (!done) state.SkipWithError(done.error().message.c_str());
        redo = !redo;
    }
}
BENCHMARK(BM_UndoRedo)->Arg(1000)->Arg(100000)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FoldRoundsOnly100000(benchmark::State& state) {
    std::mt19937 rng(7);
    std::vector<recording::RoundEntry> rounds;
    for (int i = 0; i < 100000; ++i) rounds.push_back(RandomRound(rng));
    for (auto _ : state) {
        std::optional<store::PlayerSetFile> f;
        for (const auto& r : rounds) f = f ? recording::FoldRound(*f, r) : recording::FirstRoundFile(r);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_FoldRoundsOnly100000)->Unit(benchmark::kMillisecond);

// 2,000,000 events: 1,050,000 Rounds and 950,000 undos, so that 100,000
// Rounds stand at the end (about 140 MiB).
const std::filesystem::path& TwoMillionEventHistory() {
    static const std::filesystem::path path = [] {
        const auto p = bench::FreshFolder("tt-bench-long-history") / "Bob&Ann(Easy)";
        (void)WriteRoundsAndUndos(p, 2000000, 2000000);
        return p;
    }();
    return path;
}

// The peak resident size, in MiB, of `what` (one of the measurements below)
// done alone in a fresh process: the benchmark program started again with
// --peak-of, which does it and prints its own high-water mark. A forked child
// would count the benchmark's own memory as its own.
double PeakMiBOf(const std::string& what, const std::filesystem::path& input) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --peak-of=" + what + " '" + input.string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return 0;
    double kib = 0;
    if (std::fscanf(p, "%lf", &kib) != 1) kib = 0;
    return ::pclose(p) == 0 ? kib / 1024.0 : 0;
}

// VmHWM of this process, in KiB.
long HighWaterKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

bool ReadAndReplayInPieces(const std::filesystem::path& p) {
    auto read = history::ReadHistoryFile(p);
    if (!read || !read->has_value()) return false;
    auto r = history::Replay((*read)->history);
    return r && r->rounds.size() == 100000;
}

bool ReadAndReplayWhole(const std::filesystem::path& p) {
    auto bytes = store::ReadBytes(p, history::kMaxHistoryBytes);
    if (!bytes) return false;
    auto parsed = history::ParseHistory(*bytes);
    if (!parsed) return false;
    auto r = history::Replay(parsed->history);
    return r && r->rounds.size() == 100000;
}

void BM_ReadAndReplay2000000EventsInPieces(benchmark::State& state) {
    const auto& p = TwoMillionEventHistory();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(p));
    for (auto _ : state)
        if (!ReadAndReplayInPieces(p)) state.SkipWithError("reading failed");
    state.counters["peak_MiB"] = PeakMiBOf("replay-in-pieces", p);
}
BENCHMARK(BM_ReadAndReplay2000000EventsInPieces)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: the whole file read, every event parsed and kept, then replayed.
void BM_ReadAndReplay2000000EventsWhole(benchmark::State& state) {
    const auto& p = TwoMillionEventHistory();
    for (auto _ : state)
        if (!ReadAndReplayWhole(p)) state.SkipWithError("reading failed");
    state.counters["peak_MiB"] = PeakMiBOf("replay-whole", p);
}
BENCHMARK(BM_ReadAndReplay2000000EventsWhole)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// An export of 100 Player Sets of 1,000 Rounds each (about 12 MiB).
const std::string& HundredThousandRoundExport() {
    static const std::string csv = [] {
        store::DataFolder folder(bench::FreshFolder("tt-bench-import-source"));
        if (!folder.EnsureFolders().ok() || !store::EnsureSetList(folder).ok()) return std::string();
        std::mt19937 rng(100);
        for (int set = 0; set < 100; ++set) {
            const std::string p1 = "Racer" + std::to_string(set);
            history::History h{PlayerSetKey(p1, "Ann", "Easy"), std::nullopt, "", {}};
            for (int i = 0; i < 1000; ++i) {
                auto round = RandomRound(rng);
                round.player1 = p1;
                h.events.push_back({history::EventKind::Round, "2026-09-01 20:00:00", round, 0, {}});
            }
            auto replayed = history::Replay(h);
            if (!replayed || !history::WriteNewHistory(folder, h).ok() ||
                !store::ReplacePlayerSet(folder, h.key, *replayed->file).ok() ||
                !store::AddEntry(folder, store::SetupList::Keys, h.key).ok())
                return std::string();
        }
        auto all = history::ExportAllCsv(folder);
        return all ? *all : std::string();
    }();
    return csv;
}

void BM_Import100000RoundsIn100Sets(benchmark::State& state) {
    const std::string& csv = HundredThousandRoundExport();
    if (csv.empty()) {
        state.SkipWithError("the export could not be made");
        return;
    }
    state.counters["bytes"] = static_cast<double>(csv.size());
    for (auto _ : state) {
        state.PauseTiming();
        store::DataFolder folder(bench::FreshFolder("tt-bench-import"));
        const bool ready = folder.EnsureFolders().ok() && store::EnsureSetList(folder).ok();
        state.ResumeTiming();
        auto r = ready ? history::ImportCsv(folder, csv) : Result<history::ImportSummary>(Error{"no folder"});
        if (!r || r->rounds != 100000) {
            state.SkipWithError(r ? "not every Round was imported" : r.error().message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_Import100000RoundsIn100Sets)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The import's peak memory, as the program imports: the file read into memory,
// then checked and written, alone in a fresh process.
void BM_Import100000RoundsPeakMemory(benchmark::State& state) {
    const std::string& csv = HundredThousandRoundExport();
    const auto file = bench::FreshFolder("tt-bench-import-csv") / "export.csv";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(csv.data(), 1, csv.size(), f);
        std::fclose(f);
    }
    double peakMiB = 0;
    for (auto _ : state) {
        peakMiB = PeakMiBOf("import", file);
        if (peakMiB == 0) state.SkipWithError("the import failed");
    }
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_Import100000RoundsPeakMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the files such an import leaves (100 histories, 100 player-set
// files, three lists and Listc), each written by a bare durable replace.
void BM_BareDurableWritesOfTheImportsFiles(benchmark::State& state) {
    const std::string& csv = HundredThousandRoundExport();
    store::DataFolder imported(bench::FreshFolder("tt-bench-import-files"));
    std::map<std::filesystem::path, std::string> files;
    if (imported.EnsureFolders().ok() && store::EnsureSetList(imported).ok() && history::ImportCsv(imported, csv).ok())
        for (const auto& e : std::filesystem::recursive_directory_iterator(imported.Data()))
            if (e.is_regular_file()) files[std::filesystem::relative(e.path(), imported.Data())] = bench::ReadAll(e.path());
    if (files.size() < 200) state.SkipWithError("the import failed");
    for (auto _ : state) {
        state.PauseTiming();
        const auto root = bench::FreshFolder("tt-bench-import-bare");
        for (const char* sub : {"Players", "Setup", "History"}) std::filesystem::create_directories(root / sub);
        state.ResumeTiming();
        for (const auto& [path, bytes] : files)
            if (!bench::BareReplace(root / path, root / path.parent_path() / "Temp", bytes, true)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BareDurableWritesOfTheImportsFiles)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Two program folders of 50,000 Rounds each in 10 Player Sets: 40,000 they
// share, and 10,000 typed on each side alone (folder "a", folder "b" and b's
// full export "b.csv" under the returned folder).
const std::filesystem::path& TwoFoldersToMerge() {
    static const std::filesystem::path root = [] {
        const auto where = bench::FreshFolder("tt-bench-merge-source");
        std::mt19937 rng(5050);
        std::filesystem::create_directories(where / "a");
        std::filesystem::create_directories(where / "b");
        store::DataFolder a(where / "a"), b(where / "b");
        for (auto* f : {&a, &b})
            if (!f->EnsureFolders().ok() || !store::EnsureSetList(*f).ok()) return std::filesystem::path();
        for (int set = 0; set < 10; ++set) {
            const std::string p1 = "Racer" + std::to_string(set);
            history::History ha{PlayerSetKey(p1, "Ann", "Easy"), std::nullopt, "", {}}, hb = ha;
            for (int i = 0; i < 6000; ++i) {
                auto round = RandomRound(rng);
                round.player1 = p1;
                char when[32];
                std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:00", 1 + i / 600, 1 + i / 24 % 25, i % 24, set);
                const history::Event e{history::EventKind::Round, when, round, 0, {}};
                // Of every six Rounds, one was typed on a's side alone and one on b's.
                if (i % 6 != 1) ha.events.push_back(e);
                if (i % 6 != 0) hb.events.push_back(e);
            }
            for (auto [f, h] : {std::pair{&a, &ha}, std::pair{&b, &hb}}) {
                auto replayed = history::Replay(*h);
                if (!replayed || !history::WriteNewHistory(*f, *h).ok() ||
                    !store::ReplacePlayerSet(*f, h->key, *replayed->file).ok() ||
                    !store::AddEntry(*f, store::SetupList::Keys, h->key).ok())
                    return std::filesystem::path();
            }
        }
        auto csv = history::ExportAllCsv(b);
        if (!csv) return std::filesystem::path();
        if (std::FILE* f = std::fopen((where / "b.csv").c_str(), "wb")) {
            std::fwrite(csv->data(), 1, csv->size(), f);
            std::fclose(f);
        }
        return where;
    }();
    return root;
}

// A fresh copy of folder "a" to merge into.
std::filesystem::path CopyOfA(const std::filesystem::path& source, const char* name) {
    const auto to = bench::FreshFolder(name);
    std::filesystem::copy(source / "a", to, std::filesystem::copy_options::recursive);
    return to;
}

// What File > Import does with b's export in a's folder: read the file, work
// out the merge, write it.
bool MergeFile(const store::DataFolder& into, const std::filesystem::path& csvPath, bool expectChange) {
    auto bytes = store::ReadBytes(csvPath, store::kMaxImportBytes);
    if (!bytes) return false;
    auto plan = history::PlanMerge(into, *bytes);
    if (!plan || plan->Changes() != expectChange) return false;
    if (!expectChange) return true;
    return plan->Added() == 10000 && history::WriteMerge(into, *plan, "2026-12-01 10:00:00").ok();
}

void BM_Merge50000RoundFoldersWith10000NewEach(benchmark::State& state) {
    const auto& root = TwoFoldersToMerge();
    if (root.empty()) {
        state.SkipWithError("the folders could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        store::DataFolder into(CopyOfA(root, "tt-bench-merge"));
        state.ResumeTiming();
        if (!MergeFile(into, root / "b.csv", true)) {
            state.SkipWithError("the merge failed");
            break;
        }
    }
    state.counters["peak_MiB"] = PeakMiBOf("merge", root);
}
BENCHMARK(BM_Merge50000RoundFoldersWith10000NewEach)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same file imported again: everything in it is in the folder already.
void BM_MergeTheSameFileAgain(benchmark::State& state) {
    const auto& root = TwoFoldersToMerge();
    if (root.empty()) {
        state.SkipWithError("the folders could not be made");
        return;
    }
    store::DataFolder into(CopyOfA(root, "tt-bench-merge-again"));
    if (!MergeFile(into, root / "b.csv", true)) {
        state.SkipWithError("the first merge failed");
        return;
    }
    for (auto _ : state)
        if (!MergeFile(into, root / "b.csv", false)) {
            state.SkipWithError("the second merge changed something");
            break;
        }
}
BENCHMARK(BM_MergeTheSameFileAgain)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// What File > Undo and Redo offer after that merge, as the menu asks each
// time it opens (the merge's record is read with every Player Set it changed).
void BM_UndoOffersAfterTheMerge(benchmark::State& state) {
    const auto& root = TwoFoldersToMerge();
    if (root.empty()) {
        state.SkipWithError("the folders could not be made");
        return;
    }
    store::DataFolder into(CopyOfA(root, "tt-bench-merge-offers"));
    if (!MergeFile(into, root / "b.csv", true)) {
        state.SkipWithError("the merge failed");
        return;
    }
    history::UndoOfferCache cache;
    for (auto _ : state)
        if (!history::FindUndoOffers(into, &cache).undo) {
            state.SkipWithError("the merge is not offered");
            break;
        }
}
BENCHMARK(BM_UndoOffersAfterTheMerge)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

std::filesystem::path CopyOfOlder(int period, const char* name) {
    const auto copy = bench::FreshFolder(name);
    std::filesystem::copy(OlderHistoryFolder(period), copy, std::filesystem::copy_options::recursive);
    return copy;
}

bool FirstRevert(const std::filesystem::path& root) {
    store::DataFolder folder(root);
    history::Keeper keeper(folder);
    return keeper.Revert("Bob&Ann(Easy)", "2026-09-02 10:00:00").ok();
}

// The way the first undo went before the history was rewritten piece by
// piece: its replay read, then the whole file read, rewritten in memory with
// UpgradedWith and written through the temporary.
bool FirstRevertWhole(const std::filesystem::path& root) {
    store::DataFolder folder(root);
    const std::string key = "Bob&Ann(Easy)";
    auto st = history::ReadHistoryState(folder, key);
    if (!st) return false;
    auto bytes = store::ReadBytes(history::HistoryPath(folder, key), history::kMaxHistoryBytes);
    if (!bytes) return false;
    const history::Event revert{history::EventKind::Revert, "2026-09-02 10:00:00", {}, 0, {}};
    return store::ReplaceFile(history::HistoryPath(folder, key), history::HistoryTemp(folder),
                              history::UpgradedWith(*bytes, key, history::kUndoVersion, revert))
        .ok();
}

// File > Undo on that Player Set, its first change since start-up: the
// history read and replayed, then rewritten with its newer header and the
// revert line, and the file written. Beside it, the same done as it was
// before, the file read whole and rewritten in memory. Each with its peak
// memory alone in a fresh process, and the peak of reading and replaying the
// history alone, which both do first.
void BM_FirstRevertOf200MiBOlderHistory(benchmark::State& state) {
    const int period = static_cast<int>(state.range(1));
    if (OlderHistoryFolder(period).empty()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    const bool whole = state.range(0) == 1;
    state.counters["bytes"] = static_cast<double>(
        std::filesystem::file_size(history::HistoryPath(store::DataFolder(OlderHistoryFolder(period)), "Bob&Ann(Easy)")));
    for (auto _ : state) {
        state.PauseTiming();
        const auto copy = CopyOfOlder(period, "tt-bench-older-revert");
        state.ResumeTiming();
        if (!(whole ? FirstRevertWhole(copy) : FirstRevert(copy))) state.SkipWithError("the revert failed");
    }
    state.counters["peak_MiB"] = PeakMiBOf(whole ? "first-revert-whole" : "first-revert", CopyOfOlder(period, "tt-bench-older-peak"));
    // The floor under both: the history read and replayed, as every first change after start-up does.
    state.counters["read_peak_MiB"] = PeakMiBOf("read-state", OlderHistoryFolder(period));
}
BENCHMARK(BM_FirstRevertOf200MiBOlderHistory)->ArgNames({"whole", "period"})->ArgsProduct({{0, 1}, {40, 160}})->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// What --peak-of does, alone in its process.
int PeakOf(const std::string& what, const std::filesystem::path& input) {
    bool ok = false;
    if (what == "replay-in-pieces") ok = ReadAndReplayInPieces(input);
    if (what == "replay-whole") ok = ReadAndReplayWhole(input);
    if (what == "import") {
        store::DataFolder folder(bench::FreshFolder("tt-bench-import-memory"));
        auto bytes = store::ReadBytes(input, std::size_t{64} << 20);
        ok = bytes && folder.EnsureFolders().ok() && store::EnsureSetList(folder).ok() &&
             history::ImportCsv(folder, *bytes).ok();
    }
    if (what == "merge") {
        store::DataFolder into(CopyOfA(input, "tt-bench-merge-memory"));
        ok = MergeFile(into, input / "b.csv", true);
    }
    if (what == "first-revert") ok = FirstRevert(input);
    if (what == "read-state") ok = history::ReadHistoryState(store::DataFolder(input), "Bob&Ann(Easy)").ok();
    if (what == "first-revert-whole") ok = FirstRevertWhole(input);
    if (!ok) return 1;
    std::printf("%ld\n", HighWaterKiB());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]).starts_with("--peak-of="))
        return PeakOf(std::string(argv[1] + std::string_view("--peak-of=").size()), argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
