#!/usr/bin/env bash
# Measures the program's figures, each beside its baseline in the same run,
# and prints them as a table:
#   start-up to the splash shown   vs a bare Qt window program   (target <= 1.3x)
#   recording a Round              vs bare durable file replaces (target <= 1.5x)
#   drawing a statistics page      vs reading the file alone     (target <= 2x)
#   CPU on the home page with the race and the music             (target <= 5 % of one core)
#   peak memory of the program                                   (target <= 120 MB)
# Needs the packages of scripts/setup-debian.sh; builds into build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup-debian.sh >/dev/null
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"; "$root/scripts/null-sound.sh" stop >/dev/null 2>&1 || true' EXIT
mkdir -p "$work/prog"
cp "$build/bin/TolvekTourney" "$work/prog/"
cp -r "$build/bin/Mid" "$work/prog/"
eval "$(scripts/null-sound.sh start)"

median_ratio() {  # <benchmark binary> <name of measured> <name of baseline>: "a b ratio" in ns, medians
  "$1" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
data = json.load(sys.stdin)["benchmarks"]
med = {b["run_name"]: b["real_time"] for b in data if b.get("aggregate_name") == "median"}
a = next(v for k, v in med.items() if k.startswith(sys.argv[1]))
b = next(v for k, v in med.items() if k.startswith(sys.argv[2]))
print(f"{a/1000:.0f} us | {b/1000:.0f} us | {a/b:.2f}x")' "$2" "$3"
}

echo "| figure | program | baseline | ratio / value | target |"
echo "|---|---|---|---|---|"

startup=$(xvfb-run -a -s "-screen 0 1024x768x24" hyperfine -N --warmup 3 --runs 20 --export-json "$work/startup.json" \
  "bench/startup/launch-until-shown.sh $work/prog/TolvekTourney" \
  "bench/startup/launch-until-shown.sh $build/bin/bench_bare_window" >/dev/null 2>&1 &&
  python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = r[0]["median"], r[1]["median"]
print(f"{a*1000:.0f} ms | {b*1000:.0f} ms | {a/b:.2f}x")' "$work/startup.json") || startup="not measured | | "
echo "| start-up to the splash shown (median of 20) | $startup | <= 1.3x |"
echo "| recording a Round (median of 7) | $(median_ratio "$build/bin/bench_recording" BM_RecordRound BM_BareDurableReplace) | <= 1.5x |"
store=$("$build/bin/bench_store" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null)
store_ratio() {
  python3 -c '
import json, sys
data = json.loads(sys.stdin.read())["benchmarks"]
med = {b["run_name"]: b["real_time"] for b in data if b.get("aggregate_name") == "median"}
a, b = med[sys.argv[1]], med[sys.argv[2]]
print(f"{a/1000:.0f} us | {b/1000:.0f} us | {a/b:.2f}x")' "$@" <<<"$store"
}
echo "| replacing a player-set file vs write, flush, rename (median of 7) | $(store_ratio BM_ReplacePlayerSet/real_time BM_BareWriteFsyncRename/real_time) | <= 1.5x |"
echo "| the same vs write, flush, rename, flush the folder | $(store_ratio BM_ReplacePlayerSet/real_time BM_BareWriteFsyncRenameFsyncFolder/real_time) | |"
pages=$("$build/bin/bench_records" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
data = json.load(sys.stdin)["benchmarks"]
med = {b["run_name"]: b["cpu_time"] for b in data if b.get("aggregate_name") == "median"}
read = med["PlayerSetOnDisk/ReadLinesOnly"]
worst = max((v, k) for k, v in med.items() if k.startswith("PlayerSetOnDisk/ReadAndDrawPage/"))
print(f"{worst[0]/1000:.1f} us ({worst[1]}) | {read/1000:.1f} us | {worst[0]/read:.2f}x")') || pages="not measured | | "
echo "| drawing the slowest page, CPU time (median of 5) | $pages | <= 2x |"
if [ -x bench/ui/home_cpu.sh ]; then
  cpu=$(bench/ui/home_cpu.sh "$work/prog" 2>/dev/null | tail -1) || cpu="not measured"
else
  cpu="not measured"
fi
echo "| CPU on the home page with race and music, 20 s | $cpu | | | <= 5 % |"

# Peak memory: splash, music, then the home page with its race, 20 s in all.
peak=$(xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" >/dev/null 2>&1 & pid=$!
  sleep 20
  grep VmHWM /proc/$pid/status | awk "{printf \"%.0f MB\", \$2/1024}"
  kill $pid; wait $pid 2>/dev/null; true' _ "$work/prog/TolvekTourney") || peak="not measured"
echo "| peak memory (VmHWM after 20 s) | $peak | | | <= 120 MB |"
