#pragma once
// Long histories of Rounds and undos, as an older program wrote them
// (version 1), for the benchmarks of the history and of its screens.

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "history/HistoryFile.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/BareWrite.h"
#include "support/RandomRound.h"

namespace tt::bench_support {

// A history file (version 1) of `events` events: Rounds and undos, every
// `period` events two Rounds and as many undos as Rounds besides, each undo
// after a Round (so that two Rounds of each period stand).
inline bool WriteRoundsAndUndos(const std::filesystem::path& p, int events, unsigned seed, int period = 40) {
    std::mt19937 rng(seed);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr) return false;
    std::string chunk = history::HeaderLine("Bob&Ann(Easy)");
    const std::string undo = history::EventLine({history::EventKind::Undo, "2026-09-01 20:00:01", {}, 0, {}});
    for (int i = 0; i < events; ++i) {
        const bool isUndo = i % period >= 2 && i % 2 == 1;
        chunk += isUndo ? undo : history::EventLine({history::EventKind::Round, "2026-09-01 20:00:00", RandomRound(rng), 0, {}});
        if (chunk.size() > (1 << 20)) {
            std::fwrite(chunk.data(), 1, chunk.size(), f);
            chunk.clear();
        }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), f);
    return std::fclose(f) == 0;
}

// A Player Set whose history an older program wrote (version 1, so that its
// first undo rewrites it with a newer header): 3,060,000 events, Rounds and
// undos as above (about 200 MiB), two Rounds standing of every `period`
// events (153,000 for 40, 38,250 for 160), and the file it replays to, made
// once for the program's run; a run that changes it works on a copy.
inline std::filesystem::path OlderHistoryFolder(int period) {
    static std::map<int, std::filesystem::path> made;
    if (made.contains(period)) return made[period];
    const auto root = [period] {
        const auto r = bench::FreshFolder(("tt-bench-older-history-" + std::to_string(period)).c_str());
        store::DataFolder folder(r);
        if (!folder.EnsureFolders().ok() || !store::EnsureSetList(folder).ok()) return std::filesystem::path();
        const std::string key = "Bob&Ann(Easy)";
        if (!store::CreateFolder(history::HistoryFolder(folder)).ok() ||
            !WriteRoundsAndUndos(history::HistoryPath(folder, key), 3060000, 3060000, period))
            return std::filesystem::path();
        auto st = history::ReadHistoryState(folder, key);
        if (!st || !st->replayed.file || !store::AddEntry(folder, store::SetupList::Keys, key).ok() ||
            !store::ReplacePlayerSet(folder, key, *st->replayed.file).ok())
            return std::filesystem::path();
        return r;
    }();
    return made[period] = root;
}

}  // namespace tt::bench_support
