#!/usr/bin/env bash
# Measures the program's figures, each beside its baseline in the same run,
# and prints them as a table with each figure's target and whether it is met:
#   start-up to the splash shown   vs a bare Qt window program      (target <= 1.1x)
#   recording a Round              vs one bare durable file replace (target <= 1.1x)
#   the same with its history line vs a bare durable replace plus a bare
#                                     durable append (what the program does; target <= 1.1x)
#   replacing a player-set file    vs write, flush, rename         (target <= 1.5x)
#   drawing a statistics page      vs reading the file alone        (target <= 2x)
#   CPU on the home page with the race and the music               (target <= 1.5 % of one core)
#   peak memory of the program                                     (target <= 120 MB)
#   start-up to the main window, 100,000 Rounds vs 5 Rounds        (target <= 1.1x)
#   Rivalry on 100,000 Rounds: CPU to the painted tab (<= 200 ms), the window
#     thread's longest busy stretch (<= 50 ms), a change of period (<= 100 ms)
# The last lines name the figures that miss their targets. Needs the packages
# of scripts/setup-debian.sh; builds into build/bench. The X servers are taken
# from display TT_XVFB_FROM (default 110) upwards.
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
cp "$build/bin/TolvekTourney" "$build/bin/tolvek-tourney-rivalry.so" "$work/prog/"
cp -r "$build/bin/Mid" "$work/prog/"
eval "$(scripts/null-sound.sh start)"
xvfb() { xvfb-run -a -n "${TT_XVFB_FROM:-110}" -s "-screen 0 1024x768x24 -noreset" "$@"; }
export -f xvfb

missed=()
# row <figure> <program> <baseline> <value> <target> <python test of the value "v">
row() {
  local verdict
  if [ -z "$4" ] || ! verdict=$(python3 -c "import sys; v = float(sys.argv[1]); print('met' if ($6) else 'missed')" "$4" 2>/dev/null); then
    verdict="not measured"
  fi
  [ "$verdict" = met ] || missed+=("$1")
  echo "| $1 | $2 | $3 | $4$7 | $5 | $verdict |"
}

median_ratio() {  # <benchmark binary> <name of measured> <name of baseline>: "a b ratio" in ns, medians
  "$1" --benchmark_repetitions=25 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
data = json.load(sys.stdin)["benchmarks"]
med = {b["run_name"]: b["real_time"] for b in data if b.get("aggregate_name") == "median"}
a = next(v for k, v in med.items() if k.startswith(sys.argv[1]))
b = next(v for k, v in med.items() if k.startswith(sys.argv[2]))
print(f"{a/1000:.0f} us|{b/1000:.0f} us|{a/b:.2f}")' "$2" "$3"
}
# fields <"a|b|c">: sets f1 f2 f3
fields() { IFS='|' read -r f1 f2 f3 <<<"$1"; }

echo "| figure | program | baseline | ratio / value | target | met? |"
echo "|---|---|---|---|---|---|"

startup=$(xvfb bench/startup/alternate.sh 20 "$work/prog/TolvekTourney" "$build/bin/bench_bare_window") || startup="||"
fields "$startup"
row "start-up to the splash shown (median of 20, taken in turn with the baseline)" "$f1" "$f2" "$f3" "<= 1.1x" "v <= 1.1" x
fields "$(median_ratio "$build/bin/bench_recording" 'BM_RecordRound/' 'BM_BareDurableReplace/')"
row "recording a Round of an existing Player Set vs one bare durable replace (median of 25)" "$f1" "$f2" "$f3" "<= 1.1x" "v <= 1.1" x
fields "$(median_ratio "$build/bin/bench_recording" BM_RecordRoundKept BM_BareDurableReplaceAndAppend)"
row "the same with its history line, as the program records, vs a bare durable replace plus a bare durable append (median of 25)" "$f1" "$f2" "$f3" "<= 1.1x" "v <= 1.1" x
store=$("$build/bin/bench_store" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null)
store_ratio() {
  python3 -c '
import json, sys
data = json.loads(sys.stdin.read())["benchmarks"]
med = {b["run_name"]: b["real_time"] for b in data if b.get("aggregate_name") == "median"}
a, b = med[sys.argv[1]], med[sys.argv[2]]
print(f"{a/1000:.0f} us|{b/1000:.0f} us|{a/b:.2f}")' "$@" <<<"$store"
}
fields "$(store_ratio BM_ReplacePlayerSet/real_time BM_BareWriteFsyncRename/real_time)"
row "replacing a player-set file vs write, flush, rename (median of 7)" "$f1" "$f2" "$f3" "<= 1.5x" "v <= 1.5" x
fields "$(store_ratio BM_ReplacePlayerSet/real_time BM_BareWriteFsyncRenameFsyncFolder/real_time)"
echo "| the same vs write, flush, rename, flush the folder | $f1 | $f2 | ${f3}x | | |"
pages=$("$build/bin/bench_records" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
data = json.load(sys.stdin)["benchmarks"]
med = {b["run_name"]: b["cpu_time"] for b in data if b.get("aggregate_name") == "median"}
read = med["PlayerSetOnDisk/ReadLinesOnly"]
worst = max((v, k) for k, v in med.items() if k.startswith("PlayerSetOnDisk/ReadAndDrawPage/"))
print(f"{worst[0]/1000:.1f} us ({worst[1]})|{read/1000:.1f} us|{worst[0]/read:.2f}")') || pages="||"
fields "$pages"
row "drawing the slowest page, CPU time (median of 5)" "$f1" "$f2" "$f3" "<= 2x" "v <= 2" x
cpu=
if [ -x bench/ui/home_cpu.sh ]; then
  cpu=$(bench/ui/home_cpu.sh "$work/prog" 2>/dev/null | tail -1 | awk '{print $1}') || cpu=
fi
row "CPU on the home page with race and music, 20 s" "" "" "$cpu" "<= 1.5 %" "v <= 1.5" " % of one core"

# Peak memory: splash, music, then the home page with its race, 20 s in all.
peak=$(xvfb bash -c '
  "$1" >/dev/null 2>&1 & pid=$!
  sleep 20
  grep VmHWM /proc/$pid/status | awk "{printf \"%.0f\", \$2/1024}"
  kill $pid; wait $pid 2>/dev/null; true' _ "$work/prog/TolvekTourney") || peak="not measured"
case "$peak" in *[!0-9]*|"") peak= ;; esac
row "peak memory (VmHWM after 20 s)" "" "" "$peak" "<= 120 MB" "v <= 120" " MB"

long=$(xvfb bench/startup/long-history.sh 9 "$work/prog" "$build/bin/bench_long_folder") || long="||"
fields "$long"
row "start-up to the main window, a Player Set of 100,000 Rounds vs one of 5 (median of 9, taken in turn)" "$f1" "$f2" "$f3" "<= 1.1x" "v <= 1.1" x

# The Rivalry screen opened as the menu opens it, and a change of period
# (medians of the runs; the busy stretch the longest of them).
rivalry=$("$build/bin/bench_rivalry" --benchmark_filter='Apart' --benchmark_format=json 2>/dev/null) || rivalry='{"benchmarks": []}'
counter() {  # <benchmark name> <counter>
  python3 -c '
import json, sys
for b in json.loads(sys.stdin.read())["benchmarks"]:
    if b["name"].startswith(sys.argv[1]): print(f"{b[sys.argv[2]]:.0f}")' "$1" "$2" <<<"$rivalry"
}
row "Rivalry opening on 100,000 Rounds: CPU, every thread, to the painted tab (median of 5)" "" "" "$(counter BM_OpenRivalryApart cpu_to_painted_ms)" "<= 200 ms" "v <= 200" " ms"
row "the same: the window thread's longest busy stretch (the longest of 5)" "" "" "$(counter BM_OpenRivalryApart longest_busy_ms)" "<= 50 ms" "v <= 50" " ms"
row "Rivalry: a change of period on 100,000 Rounds to one not worked out before, CPU to the painted tab (median of 7)" "" "" "$(counter BM_ChangePeriodApart100000Rounds/0 cpu_to_painted_ms)" "<= 100 ms" "v <= 100" " ms"

echo
if [ ${#missed[@]} -eq 0 ]; then
  echo "Every figure meets its target."
else
  echo "Missed: ${#missed[@]} figure(s):"
  for m in "${missed[@]}"; do echo "- $m"; done
fi
