// Drawing a record set costs reading the player-set file plus composing its
// page. Each page is measured together with the read, beside the read alone,
// on the same file in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/PlayerSetFileBuilder.h"
#include "records/RecordSets.h"
#include "store/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using tt::records::testing::PlayerSetFile;

// A Player Set well into its history: closed Tourneys with a halved average,
// seven Rounds of the current Tourney, figures in every cup.
PlayerSetFile BusyPlayerSet() {
    PlayerSetFile f;
    f.Names("Annabelle", "Bartholomew").Tourneys("12", "7", "5");
    const char* ann[] = {"58", "850.5", "1120", "640"};
    const char* bob[] = {"42", "812", "1090", "600"};
    for (int k = 1; k <= 4; ++k) f.TourneyRow(1, k, ann[k - 1]).TourneyRow(2, k, bob[k - 1]);
    f.Current(7);
    for (int j = 1; j <= 7; ++j) {
        if (j % 3 == 0)
            f.Record(j, "Bartholomew", 90 + j, "Annabelle", 80 + j);
        else
            f.Record(j, "Annabelle", 100 + j, "Bartholomew", 70 + j);
    }
    f.Line(55, "127");
    const char* annRounds[] = {"70", "88", "131", "41"};
    const char* bobRounds[] = {"52", "79", "126", "38"};
    for (int k = 1; k <= 4; ++k) f.RoundRow(1, k, annRounds[k - 1]).RoundRow(2, k, bobRounds[k - 1]);
    for (int cup = 1; cup <= 4; ++cup) {
        f.CupPlayed(cup, "127");
        for (int r = 1; r <= 4; ++r) {
            const int wins = 50 + 5 * r + cup;
            f.Race(cup, 1, r, std::to_string(wins), std::to_string(4 + r % 3));
            f.Race(cup, 2, r, std::to_string(127 - wins), std::to_string(3 + (r + cup) % 4));
        }
    }
    f.Ranking("127", "70", "53", "52", "47");
    return f;
}

class PlayerSetOnDisk : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        folder_ = fs::temp_directory_path() / ("tt-bench-records-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        path_ = folder_ / "Annabelle&Bartholomew(Hard)";
        const auto lines = BusyPlayerSet().Lines();
        if (!tt::store::WriteLinesAtomically(path_, folder_ / "Temp", lines).ok()) std::abort();
    }
    void TearDown(benchmark::State&) override { fs::remove_all(folder_); }

protected:
    fs::path folder_;
    fs::path path_;
};

BENCHMARK_DEFINE_F(PlayerSetOnDisk, ReadLinesOnly)(benchmark::State& state) {
    for (auto _ : state) {
        auto lines = tt::store::ReadLines(path_);
        if (!lines.ok()) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK_REGISTER_F(PlayerSetOnDisk, ReadLinesOnly);

// Arg: record set index 1..8 (Ranking, Tourney, Current, Round, Wumpa, Crystal, Nitro, Tolvek).
BENCHMARK_DEFINE_F(PlayerSetOnDisk, ReadAndDrawPage)(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto lines = tt::store::ReadLines(path_);
        if (!lines.ok()) {
            state.SkipWithError("read failed");
            break;
        }
        auto drawing = tt::records::DrawRecordSet(index, *lines);
        if (drawing.damaged) {
            state.SkipWithError("page could not be drawn");
            break;
        }
        benchmark::DoNotOptimize(drawing);
    }
    state.SetLabel(std::string(tt::records::RecordSetItem(index)));
}
BENCHMARK_REGISTER_F(PlayerSetOnDisk, ReadAndDrawPage)->DenseRange(1, 8);

// The composing alone, for reference.
void DrawPageOnly(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const auto lines = BusyPlayerSet().Lines();
    for (auto _ : state) {
        auto drawing = tt::records::DrawRecordSet(index, lines);
        benchmark::DoNotOptimize(drawing);
    }
    state.SetLabel(std::string(tt::records::RecordSetItem(index)));
}
BENCHMARK(DrawPageOnly)->DenseRange(1, 8);

}  // namespace

BENCHMARK_MAIN();
