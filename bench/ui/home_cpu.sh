#!/usr/bin/env bash
# CPU used by the program sitting on its home page, with the race running and
# piece 1 playing, as a percentage of one core. Target: at most 1.5 %.
#
#   bench/ui/home_cpu.sh [program folder]     (default: build/bin)
#
# The program runs from a temporary copy of its folder (the binary and Mid/)
# under xvfb-run (from display TT_XVFB_FROM, default 110, upwards). When no
# sound server answers, a PulseAudio server with a
# null sink is started for the run in a private runtime folder. After the
# splash (7 s) the program's utime + stime from /proc/<pid>/stat are sampled
# over TT_CPU_SECONDS (default 20) seconds. The last line printed is the figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
from=${1:-$root/build/bin}
seconds=${TT_CPU_SECONDS:-20}
[ -x "$from/TolvekTourney" ] || { echo "no TolvekTourney in $from" >&2; exit 1; }
[ -d "$from/Mid" ] || { echo "no Mid/ in $from" >&2; exit 1; }

work=$(mktemp -d)
pulse_started=
cleanup() {
  if [ -n "$pulse_started" ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/prog"
cp "$from/TolvekTourney" "$work/prog/"
cp -r "$from/Mid" "$work/prog/"

if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="$work/run"
  unset PULSE_SERVER
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullout" \
    --load=module-native-protocol-unix >"$work/pulseaudio.log" 2>&1
  pulse_started=1
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "no sound server could be started" >&2; exit 1; }
fi

xvfb-run -a -n "${TT_XVFB_FROM:-110}" -s "-screen 0 1024x768x24 -noreset" bash -c '
  set -u
  prog=$1; seconds=$2
  "$prog/TolvekTourney" >"$prog/out.log" 2>&1 &
  pid=$!
  sleep 7
  kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$prog/out.log" >&2; exit 1; }
  ticks() { awk "{ sub(/.*\\) /, \"\"); print \$12 + \$13 }" "/proc/$pid/stat"; }
  # Per thread: "<task> <name> <nanoseconds on a core>" lines.
  threads() {
    for task in /proc/$pid/task/*; do
      echo "${task##*/} $(tr " " _ <"$task/comm" 2>/dev/null) $(cut -d" " -f1 "$task/schedstat" 2>/dev/null)"
    done
  }
  streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
  t0=$(date +%s.%N); c0=$(ticks); threads >"$prog/threads0"
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(ticks); threads >"$prog/threads1"
  echo "per thread, % of one core:"
  awk -v s="$(echo "$t1 - $t0" | bc)" "NR == FNR { before[\$1] = \$3; next }
    { printf \"  %-16s %.2f\\n\", \$2, (\$3 - before[\$1]) / 1e7 / s }" \
    "$prog/threads0" "$prog/threads1"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  hz=$(getconf CLK_TCK)
  echo "sound streams playing: $streams"
  echo "cpu ticks: $((c1 - c0)) at $hz/s over $(echo "$t1 - $t0" | bc) s"
  awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    "BEGIN { printf \"%.2f %% of one core\\n\", 100 * c / hz / (t1 - t0) }"
' _ "$work/prog" "$seconds"
