#!/usr/bin/env bash
# Times start-up, a program beside its baseline: each is started in turn, so
# that a change in the machine's load weighs on both alike (a block of runs of
# one, then a block of the other, can differ by a fifth on a busy machine).
# Each time is from the launch until a window of the program is shown
# (launch-until-shown.sh). Needs DISPLAY.
#   alternate.sh <runs> <program> <baseline>
# Prints "<program median ms>|<baseline median ms>|<ratio>" after 3 warm-up
# starts of each.
set -euo pipefail
runs=$1
here=$(cd "$(dirname "$0")" && pwd)
times=$(mktemp)
trap 'rm -f "$times"' EXIT
for i in $(seq -2 "$runs"); do
  for which in 2 3; do
    program=${!which}
    t0=$(date +%s%N)
    "$here/launch-until-shown.sh" "$program"
    t1=$(date +%s%N)
    [ "$i" -ge 1 ] && echo "$which $(( (t1 - t0) / 1000 ))" >>"$times"
  done
done
python3 - "$times" <<'PY'
import statistics, sys
runs = {"2": [], "3": []}
for line in open(sys.argv[1]):
    which, us = line.split()
    runs[which].append(int(us) / 1000)
a, b = statistics.median(runs["2"]), statistics.median(runs["3"])
print(f"{a:.0f} ms|{b:.0f} ms|{a / b:.2f}")
PY
