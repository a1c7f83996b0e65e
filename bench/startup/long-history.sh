#!/usr/bin/env bash
# Times the start to the main window on a Player Set of 100,000 Rounds beside
# the same on one of 5 Rounds, in one run (the two started in turn, each
# from a program folder of its own; needs DISPLAY and xdotool).
#   long-history.sh <runs> <folder of TolvekTourney and its module> <bench_long_folder>
# Prints "<100,000 Rounds median ms>|<5 Rounds median ms>|<ratio>".
set -euo pipefail
runs=$1 program=$2 maker=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rounds in 100000 5; do
  mkdir -p "$work/$rounds"
  cp "$program/TolvekTourney" "$program/tolvek-tourney-rivalry.so" "$work/$rounds/"
  [ -d "$program/Mid" ] && cp -r "$program/Mid" "$work/$rounds/"
  "$maker" "$work/$rounds" "$rounds"
done
IFS='|' read -r long short < <("$here/until-main-window.sh" "$runs" "$work/100000" "$work/5")
python3 -c "import sys; a, b = float(sys.argv[1].split()[0]), float(sys.argv[2].split()[0]); print(f'{a:.0f} ms|{b:.0f} ms|{a / b:.2f}')" "$long" "$short"
