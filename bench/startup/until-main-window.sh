#!/usr/bin/env bash
# Times a start with the splash skipped: from the launch, Escape as soon as
# the splash shows, until the main window is shown (needs DISPLAY and
# xdotool). Two program folders are started in turn, each with its own Data/
# (for the figure of reconciling at start: 100 Player Sets whose histories are
# newer than their files, so every history is replayed).
#   until-main-window.sh <runs> <program folder> <baseline program folder>
# Prints "<program median ms>|<baseline median ms>".
set -euo pipefail
runs=$1
once() {
  local t0 t1 pid geo escaped=0
  t0=$(date +%s%N)
  "$1/TolvekTourney" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 4000); do
    geo=$(xdotool search --onlyvisible --pid "$pid" '.*' getwindowgeometry %@ 2>/dev/null | grep Geometry || true)
    if [ $escaped = 0 ] && grep -q 441x436 <<<"$geo"; then xdotool key Escape; escaped=1; fi
    grep -q 433x409 <<<"$geo" && break
    sleep 0.005
  done
  t1=$(date +%s%N)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (t1 - t0) / 1000000 ))
}
a=() b=()
for _ in $(seq "$runs"); do
  a+=("$(once "$2")")
  b+=("$(once "$3")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "$(median "${a[@]}") ms|$(median "${b[@]}") ms"
