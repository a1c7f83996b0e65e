// The rivalry's figures for a Player Set of 10,000 Rounds: one Player Set's
// analysis, head to head and the ratings, from the replayed Rounds.

#include <benchmark/benchmark.h>

#include "rivalry/LongHistory.h"
#include "rivalry/Rivalry.h"

namespace {

using namespace tt;

rivalry::SetRounds LongSet() {
    const auto h = bench_support::LongRivalryHistory();
    auto replayed = history::Replay(h);
    return rivalry::FromHistory(h, *replayed);
}

void BM_AnalyseOneSetOf10000Rounds(benchmark::State& state) {
    const auto set = LongSet();
    for (auto _ : state) benchmark::DoNotOptimize(rivalry::Analyse(set));
}
BENCHMARK(BM_AnalyseOneSetOf10000Rounds)->Unit(benchmark::kMillisecond);

void BM_RatingsOf10000Rounds(benchmark::State& state) {
    const std::vector<rivalry::SetRounds> sets = {LongSet()};
    for (auto _ : state) benchmark::DoNotOptimize(rivalry::Ratings(sets));
}
BENCHMARK(BM_RatingsOf10000Rounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
