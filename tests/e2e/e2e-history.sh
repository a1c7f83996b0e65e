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
say() { echo "e2e-history: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
begin_run "$@"
start_x
for folder in first second; do program_folder "$folder"; done

# The first folder: type, undo, type, correct, export.
start_program first
type_round "$(press_for F1 'UpDate Player Files$')" '1 1 1 1' '9 9 9 9'   # Ann by far: the wrong Round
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
type_round "$(press_for F1 'UpDate Player Files$')" '9 6 3 1' '6 9 1 0'
xdotool key Return
main=$(await '^ Tolvek Tourney$')
type_round "$(press_for F1 'UpDate Player Files$')" '9 9 9 9' '6 6 6 6'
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
file_item "$main" 8   # Export...
focus "$(await '^Export Results$')"
xdotool key Return   # All Player Sets
focus "$(await '^Export to CSV File$')"
xdotool type --delay 10 "$work/results.csv"
xdotool key Return
focus "$(await '^Export Results$')"
xdotool key Return   # Everything
sleep 1
focus "$(await '^Tolvek Tourney$')"
shot exported
xdotool key Return
say "exported to results.csv"
quit_program

# The second folder: import.
start_program second
file_item "$main" 8   # Import... (nothing to undo or redo yet)
focus "$(await '^Import CSV File$')"
xdotool type --delay 10 "$work/results.csv"
xdotool key Return
sleep 1
focus "$(await '^Tolvek Tourney$')"
shot imported
xdotool key Return
quit_program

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
# The header, the two Rounds, and the wrong Round as deleted, so that a merge elsewhere learns of it
# (its Deleted cell, then Early close taken back and Named, both empty).
[ "$(grep -c . "$work/results.csv")" -eq 4 ] && [ "$(tr -d '\r' < "$work/results.csv" | grep -c ',yes,,$')" -eq 1 ] ||
  { say "the export does not hold a header, two Rounds and the one undone"; status=1; }
[ "$status" -eq 0 ] && say "passed"
exit "$status"
