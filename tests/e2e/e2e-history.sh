#!/usr/bin/env bash
# The Round history through the real program under Xvfb, from the keyboard:
# types a wrong Round and undoes it (Ctrl+Z), types two more, corrects the
# first on the entry screen from File > History..., opens File > Rivalry...
# (a module of its own) and closes it, exports every Player Set
# with File > Export..., then imports that file into a second, empty program
# folder with File > Import... The second folder's player-set file and lists
# must equal the first's byte for byte.
#   e2e-history.sh <TolvekTourney binary> <null-sound.sh>
set -euo pipefail
program=$1
sound=$2
work=$(mktemp -d)
export TT_SOUND_DIR="$work/sound"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  "$sound" stop >/dev/null 2>&1 || true
  if [ -n "${TT_E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

say() { echo "e2e-history: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
focus() { xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.4; }
# Opens the File menu item `n` places down (separators and disabled items are
# skipped): UpDate, Statistics, Music, Undo, Redo, History..., Rivalry...,
# Export..., Import...
file_item() {
  local win=$1 n=$2
  focus "$win"
  xdotool mousemove --window "$win" 15 10 click 1
  sleep 0.5
  for _ in $(seq "$n"); do xdotool key Down; done
  xdotool key Return
  sleep 0.5
}
# Types a Round on the entry screen: Player 1's and Player 2's points for each
# race of a cup, as on the paper sheet, then UpDate and Continue.
type_round() {
  local entry=$1
  focus "$entry"
  xdotool key ctrl+a
  xdotool type --delay 20 'Bob'
  xdotool key Tab ctrl+a
  xdotool type --delay 20 'Ann'
  xdotool key Tab ctrl+a
  xdotool type --delay 20 'Easy'
  xdotool key Tab
  type_boxes "$2" "$3"
}

# The 32 boxes from the first, which has the focus, then UpDate. A correction
# starts here: its names and difficulty are not typed.
type_boxes() {
  local p1=$1 p2=$2
  for cup in 1 2 3 4; do
    for points in $p1 $p2; do
      xdotool key ctrl+a
      xdotool type --delay 20 "$points"
      xdotool key Tab
    done
  done
  xdotool key Return   # UpDate
  sleep 1
}

for d in 70 71 72 73 74 75 76 77 78 79; do
  if [ ! -e "/tmp/.X11-unix/X$d" ] && [ ! -e "/tmp/.X$d-lock" ]; then display=":$d"; break; fi
done
[ -n "${display:-}" ] || { say "no free display among :70-:79"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
eval "$("$sound" start)"

for folder in first second; do
  mkdir -p "$work/$folder"
  cp "$program" "$(dirname "$program")/tolvek-tourney-rivalry.so" "$work/$folder/"
  cp -r "$(dirname "$program")/Mid" "$work/$folder/"
done

# The first folder: type, undo, type, correct, export.
"$work/first/TolvekTourney" &
pid=$!
main=$(await '^ Tolvek Tourney$' 30)
sleep 1
focus "$main"
xdotool key F1
type_round "$(await 'UpDate Player Files$')" '1 1 1 1' '9 9 9 9'   # Ann by far: the wrong Round
shot wrong
xdotool key Return
main=$(await '^ Tolvek Tourney$')
focus "$main"
xdotool key ctrl+z   # undone at once, told in a notice
sleep 1
shot undone
xdotool key ctrl+shift+z   # redone: the wrong Round is back
sleep 1
shot redone
xdotool key ctrl+z
sleep 1
say "Ctrl+Z undid the wrong Round, Ctrl+Shift+Z redid it, Ctrl+Z undid it again"
focus "$main"
xdotool key F1
type_round "$(await 'UpDate Player Files$')" '9 6 3 1' '6 9 1 0'
xdotool key Return
main=$(await '^ Tolvek Tourney$')
focus "$main"
xdotool key F1
type_round "$(await 'UpDate Player Files$')" '9 9 9 9' '6 6 6 6'
xdotool key Return
main=$(await '^ Tolvek Tourney$')
file_item "$main" 5   # History... (nothing to redo)
history=$(await '^History$')
shot history
focus "$history"
xdotool key Up Return   # the first Round, to correct
entry=$(await 'Correct Round 1$')
say "History > Correct... opened Round 1 on the entry screen"
focus "$entry"
type_boxes '9 9 9 1' '6 6 6 9'
shot corrected
xdotool key Return   # Continue: back to History, the corrected Round selected
history=$(await '^History$')
shot history-after-correction
focus "$history"
xdotool key Escape
say "Continue after the correction went back to History"
main=$(await '^ Tolvek Tourney$')
file_item "$main" 6   # Rivalry..., loaded from its module beside the program
rivalry=$(await '^Rivalry$')
shot rivalry
focus "$rivalry"
xdotool key Escape
main=$(await '^ Tolvek Tourney$')
say "Rivalry... opened its screen and Escape closed it"
file_item "$main" 7   # Export...
focus "$(await '^Export Results$')"
xdotool key Return   # All Player Sets
focus "$(await '^Export to CSV File$')"
xdotool type --delay 10 "$work/results.csv"
xdotool key Return
sleep 1
focus "$(await '^Tolvek Tourney$')"
shot exported
xdotool key Return
say "exported to results.csv"
focus "$main"
xdotool key ctrl+x
wait "$pid" || true

# The second folder: import.
"$work/second/TolvekTourney" &
pid=$!
main=$(await '^ Tolvek Tourney$' 30)
sleep 1
file_item "$main" 7   # Import... (nothing to undo or redo yet)
focus "$(await '^Import CSV File$')"
xdotool type --delay 10 "$work/results.csv"
xdotool key Return
sleep 1
focus "$(await '^Tolvek Tourney$')"
shot imported
xdotool key Return
focus "$main"
xdotool key ctrl+x
wait "$pid" || true

status=0
for f in "Players/Bob&Ann(Easy)" Setup/List Setup/Lista Setup/Listb Setup/Listc; do
  if cmp -s "$work/first/Data/$f" "$work/second/Data/$f"; then say "$f: identical"; else say "$f: differs"; status=1; fi
done
rounds=$(grep -c '^round' "$work/first/Data/History/Bob&Ann(Easy)" || true)
reverts=$(grep -c '^revert' "$work/first/Data/History/Bob&Ann(Easy)" || true)
redos=$(grep -c '^redo' "$work/first/Data/History/Bob&Ann(Easy)" || true)
corrections=$(grep -c '^correct' "$work/first/Data/History/Bob&Ann(Easy)" || true)
say "the first history holds $rounds Rounds, $reverts reverts, $redos redo, $corrections correction"
[ "$rounds" -eq 3 ] && [ "$reverts" -eq 2 ] && [ "$redos" -eq 1 ] && [ "$corrections" -eq 1 ] || status=1
[ "$(grep -c . "$work/results.csv")" -eq 3 ] || { say "the export does not hold a header and two Rounds"; status=1; }
[ "$status" -eq 0 ] && say "passed"
exit "$status"
