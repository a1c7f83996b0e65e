#!/usr/bin/env bash
# A Tourney closed early by mistake, through the real program under Xvfb, from
# the keyboard: types six Rounds Bob wins (the Tourney is then decided), closes
# it with "Restart Tourney" on the Current page, takes the close alone back
# with Ctrl+Z and makes it again with Ctrl+Shift+Z. A second program folder
# imports the same six Rounds from a CSV file written here, and closes its
# Tourney on the same page. After the undo the first folder's player-set file
# must equal the second's without the close; after the redo, the second's with
# it; the first history must end with a revert, then a redo. Then, in the
# first folder, History's "Rename Player..." renames Bob to Rob: the files and
# the history move to Rob&Ann(Easy); Ctrl+Z takes the rename back, and the
# player-set file and the lists must be those from before the rename.
#   e2e-early-close.sh <TolvekTourney binary> <null-sound.sh>
set -euo pipefail
say() { echo "e2e-early-close: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
begin_run "$@"
key='Bob&Ann(Easy)'
file() { cp "$work/$1/Data/Players/$key" "$work/$2"; }
last_history_line() { tail -n 1 "$work/first/Data/History/$key" | cut -c1-"${#1}"; }

# Statistics (Ctrl+S), the Current page of Bob&Ann(Easy), Go; then Tab to
# Restart Tourney, past the two arrows, and Enter.
close_early() {
  focus "$1"
  xdotool key ctrl+s
  sleep 0.5
  xdotool type --delay 20 'Current'
  xdotool key Tab
  xdotool type --delay 20 "$key"
  xdotool key Tab Return   # Go
  sleep 1
  shot current-page
  xdotool key Tab Tab Tab Return   # Restart Tourney
  sleep 1
  shot closed
}

# Bob wins every race of six Rounds, 9 points to Ann's 6, 3 or 1.
ann=(6 3 1 6 3 1)
start_x
for folder in first second; do program_folder "$folder"; done
{
  printf 'Player Set,Date and time,Player1,Player2,Difficulty'
  for track in 'Tolvek Cove' 'Tiger Temple' 'Blizzard Bluff' 'Coco Park' "Roo's Tubes" 'Dingo Canyon' \
      'Dragon Mines' 'Sewer Speedway' 'Mystery Caves' "Papu's Pyramid" 'Cortex Castle' 'Tiny Arena' \
      'Polar Pass' 'N.Gin Labs' 'Hot Air Skyway' 'Slide Coliseum'; do
    printf ',%s Player1,%s Player2' "$track" "$track"
  done
  printf ',Player1 total,Player2 total,Winner,Tourney,Early close,Baseline\r\n'
  for i in 0 1 2 3 4 5; do
    printf '%s,2026-01-01 20:%02d:00,Bob,Ann,Easy' "$key" "$i"
    for _ in $(seq 16); do printf ',9,%s' "${ann[$i]}"; done
    printf ',144,%s,Bob,1,,\r\n' "$((16 * ann[i]))"
  done
} > "$work/six-rounds.csv"

# The first folder: six Rounds typed, the close, undo, redo.
start_program first
for i in 0 1 2 3 4 5; do
  type_round "$(press_for F1 'UpDate Player Files$')" '9 9 9 9' "${ann[$i]} ${ann[$i]} ${ann[$i]} ${ann[$i]}"
  xdotool key Return   # Continue
  main=$(await '^ Tolvek Tourney$')
done
say "six Rounds typed"
close_early "$main"
file first closed
focus "$main"
xdotool key ctrl+z
sleep 1
shot undone
file first undone
undo_line=$(last_history_line revert)
xdotool key ctrl+shift+z
sleep 1
shot redone
file first redone
redo_line=$(last_history_line redo)

# History (Ctrl+H), Rename Player... (Alt+N): Player 1's name, selected, typed
# over with Rob, Enter; History closed; Ctrl+Z on the main window.
renamed='Rob&Ann(Easy)'
mkdir "$work/before-rename"
cp -r "$work/first/Data/Players" "$work/first/Data/Setup" "$work/before-rename/"
history=$(press_for ctrl+h '^History$')
focus "$history"
xdotool key alt+n
focus "$(await '^Rename Player$')"
xdotool type --delay 20 'Rob'
xdotool key Return   # Rename
history=$(await '^History$')
sleep 1
shot renamed
rename_problems=""
for f in "Players/$renamed" "History/$renamed"; do
  [ -f "$work/first/Data/$f" ] || rename_problems+=" no $f after the rename;"
done
for f in "Players/$key" "History/$key"; do
  [ -e "$work/first/Data/$f" ] && rename_problems+=" $f still there after the rename;"
done
focus "$history"
xdotool key Escape   # back to the main window, still on the Current page
sleep 1
focus "$main"
xdotool key ctrl+z
sleep 1
shot rename-undone
say "renamed Bob to Rob in History and took it back with Ctrl+Z"
[ -e "$work/first/Data/Players/$renamed" ] && rename_problems+=" Players/$renamed still there after Ctrl+Z;"
[ "$(ls "$work/first/Data/Players")" = "$(ls "$work/before-rename/Players")" ] ||
  rename_problems+=" the Player Sets after Ctrl+Z are not those before the rename;"
for f in "Players/$key" Setup/List Setup/Lista Setup/Listb Setup/Listc; do
  cmp -s "$work/before-rename/$f" "$work/first/Data/$f" || rename_problems+=" $f after Ctrl+Z differs from before the rename;"
done
quit_program

# The second folder: the same Rounds imported, then the close.
start_program second
# Ctrl+I, File > Import...
chooser=$(press_for ctrl+i '^Import CSV File$')
focus "$chooser"
xdotool type --delay 10 "$work/six-rounds.csv"
xdotool key Return
sleep 1
focus "$(await '^Tolvek Tourney$')"
shot imported
xdotool key Return
file second typed
close_early "$main"
file second with-close
quit_program

status=0
same() {
  if cmp -s "$work/$1" "$work/$2"; then say "$3: the same"; else say "$3: differs"; status=1; fi
}
same undone typed "after Ctrl+Z, the file and the one of the six Rounds alone"
same redone with-close "after Ctrl+Shift+Z, the file and the one of the six Rounds closed"
same closed with-close "the close typed and the close on the imported Rounds"
cmp -s "$work/typed" "$work/with-close" && { say "the close changed nothing in the file"; status=1; }
[ "$undo_line" = revert ] || { say "the history does not end with a revert after Ctrl+Z"; status=1; }
[ "$redo_line" = redo ] || { say "the history does not end with a redo after Ctrl+Shift+Z"; status=1; }
[ -z "$rename_problems" ] || { say "rename:$rename_problems"; status=1; }
[ "$status" -eq 0 ] && say "passed"
exit "$status"
