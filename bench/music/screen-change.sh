#!/usr/bin/env bash
# A screen change and the exit, with the music playing into a sound server,
# each beside the same without music (File > "Music" off), in one run:
#   screen change (File > "UpDate", then "Return", each until its music switch
#   is done), median of 10, from bench_screen_change    target: <= 50 ms over the change without music
#   exit: Control+X on the main window until the process is gone, median of 5,
#   the real program under Xvfb                          target: <= 200 ms
#
#   bench/music/screen-change.sh [build folder]     (default: build/bench, built Release if missing)
#
# A PulseAudio server with a null sink is started for the run in a private
# runtime folder (scripts/null-sound.sh), and an Xvfb display of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build/bench}
if [ ! -x "$build/bin/bench_screen_change" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target bench_screen_change TolvekTourney >/dev/null
fi
display=${TT_BENCH_DISPLAY:-:57}
export TT_SOUND_DIR=${TT_SOUND_DIR:-/tmp/tt-sound-bench-$$}
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  "$root/scripts/null-sound.sh" stop >/dev/null 2>&1 || true
  rm -rf "$work" "$TT_SOUND_DIR"
}
trap cleanup EXIT
eval "$("$root/scripts/null-sound.sh" start)"

echo "| figure | with music | without music | difference / value | target |"
echo "|---|---|---|---|---|"
"$build/bin/bench_screen_change" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = {"/".join(b["name"].split("/")[:2]): b for b in json.load(sys.stdin)["benchmarks"]}
a, b = runs["ScreenChange/with_music"], runs["ScreenChange/without_music"]
ta, tb, boxes = a["real_time"], b["real_time"], int(a["boxes"])
print(f"| screen change, mean of 10 (music boxes: {boxes}) | {ta:.1f} ms | {tb:.1f} ms | {ta - tb:+.1f} ms | <= +50 ms |")'

Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display

exit_ms() {  # <music On|Off>: ms from Control+X to the process gone
  local prog="$work/prog-$1"
  rm -rf "$prog"
  mkdir -p "$prog/Data/Setup"
  cp "$build/bin/TolvekTourney" "$prog/"
  cp -r "$build/bin/Mid" "$prog/"
  printf '%s\r\n' "$1" >"$prog/Data/Setup/Music"
  "$prog/TolvekTourney" >/dev/null 2>&1 &
  local pid=$!
  local win=
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^ Tolvek Tourney$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
  done
  xdotool windowfocus "$win" 2>/dev/null || true
  sleep 2  # the main window's music under way
  local start end
  start=$(date +%s%N)
  xdotool key ctrl+x
  while kill -0 "$pid" 2>/dev/null && [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status"; do sleep 0.005; done
  end=$(date +%s%N)
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
with=$(for _ in 1 2 3 4 5; do exit_ms On; done | median)
without=$(for _ in 1 2 3 4 5; do exit_ms Off; done | median)
echo "| exit, Control+X to the process gone, median of 5 | $with ms | $without ms | $with ms | <= 200 ms |"
