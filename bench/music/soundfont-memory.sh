#!/usr/bin/env bash
# Peak memory (VmHWM) of the program on its home page with the music playing,
# once per SoundFont, side by side in one run, with the program's music turned
# off (File > "Music") as the baseline:
#
#   bench/music/soundfont-memory.sh [build folder] [SoundFont ...]
#
#   build folder   default build/bench, built Release if missing
#   SoundFonts     default: /usr/share/sounds/sf2/TimGM6mb.sf2 (timgm6mb-soundfont, 6 MB)
#                  and /usr/share/sounds/sf2/FluidR3_GM.sf2 (fluid-soundfont-gm, 148 MB);
#                  one that is not installed is reported as such
#
# Each SoundFont is given to the program by its path (TT_SOUNDFONT), whatever
# /usr/share/sounds/sf2/default-GM.sf2 points at. The program runs from a copy
# of its folder under an Xvfb display of its own, its sound going to a
# PulseAudio null sink (scripts/null-sound.sh); after TT_MEMORY_SECONDS
# (default 25: the splash, then the home page with its race and piece 1)
# VmHWM and VmRSS are read from /proc/<pid>/status.
# Samples are read only for the instruments the piece selects, so what the
# larger SoundFont adds is its index of all its instruments (FluidSynth reads
# it whole: about 11 MB for FluidR3_GM) and its larger samples of those few.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build/bench}
shift || true
fonts=("$@")
[ ${#fonts[@]} -gt 0 ] || fonts=(/usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/sounds/sf2/FluidR3_GM.sf2)
seconds=${TT_MEMORY_SECONDS:-25}
if [ ! -x "$build/bin/TolvekTourney" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target TolvekTourney >/dev/null
fi
display=${TT_BENCH_DISPLAY:-:58}
export TT_SOUND_DIR=${TT_SOUND_DIR:-/tmp/tt-sound-memory-$$}
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  "$root/scripts/null-sound.sh" stop >/dev/null 2>&1 || true
  rm -rf "$work" "$TT_SOUND_DIR"
}
trap cleanup EXIT
eval "$("$root/scripts/null-sound.sh" start)"
Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display

# <music On|Off> <SoundFont>: "VmHWM MB | VmRSS MB | sound streams"
measure() {
  local prog="$work/prog"
  rm -rf "$prog"
  mkdir -p "$prog/Data/Setup"
  cp "$build/bin/TolvekTourney" "$prog/"
  cp -r "$build/bin/Mid" "$prog/"
  printf '%s\r\n' "$1" >"$prog/Data/Setup/Music"
  TT_SOUNDFONT="$2" "$prog/TolvekTourney" >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "ended early | | "
    return
  fi
  local streams hwm rss
  streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
  hwm=$(awk '/^VmHWM/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$hwm MB | $rss MB | $streams"
}

echo "| SoundFont | size | music | peak (VmHWM) | resident (VmRSS) | sound streams |"
echo "|---|---|---|---|---|---|"
echo "| $(basename "${fonts[0]}") | $(du -m "${fonts[0]}" 2>/dev/null | cut -f1) MB | off | $(measure Off "${fonts[0]}") |"
for font in "${fonts[@]}"; do
  if [ ! -f "$font" ]; then
    echo "| $(basename "$font") | not installed | on | | | |"
    continue
  fi
  echo "| $(basename "$font") | $(du -m "$font" | cut -f1) MB | on | $(measure On "$font") |"
done
