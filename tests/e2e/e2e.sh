#!/usr/bin/env bash
# The real program, used the way its users use it: started in an empty program
# folder under Xvfb with a sound server whose output is a null sink; it waits
# out the splash, types a whole Round on the entry screen with real key events,
# records it, goes on to the statistics screen, draws every page of the new
# Player Set, and leaves through File > Exit. Then the data files are checked,
# the process must have ended cleanly, and the recorded music must not be silent.
#   e2e.sh <TolvekTourney binary> <tt_check_data binary> <null-sound.sh>
set -euo pipefail
program=$1
checker=$2
sound=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export TT_SOUND_DIR="$work/sound"
rec=""
cleanup() {
  [ -n "$rec" ] && kill "$rec" 2>/dev/null || true
  "$sound" stop >/dev/null 2>&1 || true
  if [ -n "${TT_E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true; fi
}
trap cleanup EXIT

mkdir -p "$work/prog"
cp "$program" "$work/prog/"
cp -r "$(dirname "$program")/Mid" "$work/prog/"

eval "$("$sound" start)"
parec -d nullout.monitor --file-format=wav "$work/music.wav" &
rec=$!

status=0
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$here/e2e-session.sh" "$work/prog/TolvekTourney" "$work" || status=$?
kill "$rec" 2>/dev/null || true
wait "$rec" 2>/dev/null || true
rec=""
if [ "$status" -ne 0 ]; then
  echo "e2e: the session failed ($status)"
  exit 1
fi

echo "e2e: data files"
"$checker" "$work/prog" "Bob&Ann(Easy)" 1

rms=$(sox "$work/music.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
echo "e2e: music recorded from the null sink, RMS amplitude $rms"
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.001 else 1)' "$rms" || { echo "e2e: the music was silent"; exit 1; }
echo "e2e: passed"
