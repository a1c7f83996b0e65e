#!/usr/bin/env bash
# The user's side of the end-to-end run (called by e2e.sh under Xvfb):
#   e2e-session.sh <program> <work folder>
# Screenshots of every step are left in the work folder.
set -euo pipefail
program=$1
work=$2

say() { echo "e2e: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
focus() { xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.3; }
# Clicks at a point of the main window's surface, given in twips (the menu
# bar sits above the surface).
click_twips() {
  local win=$1 x=$(($2 / 15)) y=$(($3 / 15)) menu
  eval "$(xdotool getwindowgeometry --shell "$win")"
  menu=$((HEIGHT - 390))
  xdotool mousemove --window "$win" "$x" $((y + menu)) click 1
  sleep 0.3
}

"$program" &
pid=$!
say "started, pid $pid"

main=$(await '^ Tolvek Tourney$' 20)
say "the splash handed over to the main window"
sleep 1
shot home
focus "$main"
xdotool key F1
entry=$(await 'UpDate Player Files$')
say "File > UpDate opened the entry screen"
type_names "$entry"
# Each cup: Player 1's four races, then Player 2's, as on the paper sheet.
for cup in 1 2 3 4; do
  for points in 9 6 3 1 6 9 1 0; do
    xdotool type --delay 20 "$points"
    xdotool key Tab
  done
done
shot typed
xdotool key Return   # UpDate
sleep 1
shot recorded
xdotool key Return   # Continue
main=$(await '^ Tolvek Tourney$')
say "the Round was recorded and Continue went back to the main window"
focus "$main"
xdotool key ctrl+s
await '^ Select\.\.\.$' >/dev/null
say "File > Statistics opened the statistics screen"
click_twips "$main" 3127 407   # Record Set list
xdotool key ctrl+a
xdotool type --delay 20 'Ranking'
click_twips "$main" 4747 407   # Player Set list
xdotool key ctrl+a
xdotool type --delay 20 'Bob&Ann(Easy)'
click_twips "$main" 5947 415   # Go
await '^ Ranking$' >/dev/null
shot ranking
say "drew the Ranking page"
for caption in ' Tourney' ' Current' ' Round' ' Wumpa Cup' ' Crystal Cup' ' Nitro Cup' ' Tolvek Cup'; do
  click_twips "$main" 5690 5527   # next record set
  await "^${caption}\$" >/dev/null
  shot "$(echo "$caption" | tr -d ' ')"
  say "drew the${caption} page"
done
xdotool key ctrl+x
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  say "File > Exit did not end the program"
  kill "$pid"
  exit 1
fi
rc=0
wait "$pid" || rc=$?
say "File > Exit ended the program with exit code $rc"
[ "$rc" -eq 0 ]
