#!/usr/bin/env bash
# Two machines, one rivalry, through the real program under Xvfb: Rounds are
# typed in two program folders, each exports, and each imports the other's
# export with File > Import..., which shows what merging would do and merges
# on Merge. Both folders must end with the same player-set file and the same
# history, byte for byte, holding every Round typed on either side.
#   e2e-merge.sh <TolvekTourney binary> <null-sound.sh>
# TT_E2E_KEEP=1 keeps the screenshots (among them NN-merge-preview.png).
set -euo pipefail
say() { echo "e2e-merge: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
begin_run "$@"
start_x
for folder in first second; do program_folder "$folder"; done

# Types one Round on the entry screen (F1) and goes back to the main window.
round() {
  type_round "$(press_for F1 'UpDate Player Files$')" "$1" "$2"
  xdotool key Return
  main=$(await '^ Tolvek Tourney$')
}
# File > Export... of every Player Set, everything, to `$1`; File menu item `$2`.
export_all() {
  file_item "$main" "$2"
  focus "$(await '^Export Results$')"
  xdotool key Return   # All Player Sets
  focus "$(await '^Export to CSV File$')"
  xdotool type --delay 10 "$1"
  xdotool key Return
  focus "$(await '^Export Results$')"
  xdotool key Return   # Everything
  focus "$(await '^Tolvek Tourney$')"
  xdotool key Return
  say "exported to $(basename "$1")"
}
# File > Import... of `$1`; File menu item `$2`; `$3` = merge: the preview is
# shown first, and Merge pressed.
import_file() {
  file_item "$main" "$2"
  focus "$(await '^Import CSV File$')"
  xdotool type --delay 10 "$1"
  xdotool key Return
  if [ "${3:-}" = merge ]; then
    focus "$(await '^Merge Results$')"
    shot "merge-preview-$4"
    xdotool key Return   # Merge, the default
  fi
  focus "$(await '^Tolvek Tourney$')"
  shot "imported-$4"
  xdotool key Return
  say "imported $(basename "$1")${3:+ (merged)}"
}

# The first machine: two Rounds, exported.
start_program first
round '9 6 3 1' '6 9 1 0'
round '9 9 9 9' '6 6 6 6'
export_all "$work/first.csv" 8   # UpDate, Statistics, Music, Undo, History, Rivalry, Report, Export
quit_program

# The second machine takes them in, and a Round is played there.
start_program second
import_file "$work/first.csv" 8 "" plain   # Undo and Redo are not offered yet
round '3 3 3 3' '6 6 6 6'
export_all "$work/second.csv" 8
quit_program

# Back on the first: a Round of its own, then the second's file merged.
start_program first
round '6 6 6 6' '3 3 3 3'
import_file "$work/second.csv" 9 merge first
export_all "$work/merged.csv" 8
quit_program

# The second merges the first's: both now hold the same.
start_program second
import_file "$work/merged.csv" 9 merge second
quit_program

status=0
for f in "Players/Bob&Ann(Easy)" "History/Bob&Ann(Easy)"; do
  if cmp -s "$work/first/Data/$f" "$work/second/Data/$f"; then say "$f: identical"; else say "$f: differs"; status=1; fi
done
rounds=$(grep -c '^round' "$work/first/Data/History/Bob&Ann(Easy)" || true)
say "the merged history holds $rounds Rounds"
[ "$rounds" -eq 4 ] || status=1
grep -q '^merged' "$work/first/Data/History/Bob&Ann(Easy)" || { say "the history is not a merged one"; status=1; }
[ "$status" -eq 0 ] && say "passed"
exit "$status"
