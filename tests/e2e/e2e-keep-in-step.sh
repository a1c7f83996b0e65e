#!/usr/bin/env bash
# Two machines kept in step through a shared folder, through the real program
# under Xvfb: two program folders whose programs run at once on the one
# display, side by side, each set up with File > Keep in Step... (Ctrl+K) to
# the same shared folder under its own machine name. Checked:
#   - the dialog keeps the choice in Data/Setup/KeepInStep (the folder and
#     the machine's name, CR LF) and each machine writes its file into the
#     shared folder;
#   - a Round typed on the first comes in on the second, and one typed on the
#     second comes in on the first, with no dialog and with nothing done on
#     the machine it comes in on: both folders end with the same player-set
#     file and the same history, byte for byte, the history holding both
#     Rounds as typed;
#   - the first keeps what came in as one merge: its history ends with a
#     merge line and its newest merge record names the one Round (the count
#     its notice gives, which the script cannot read itself);
#   - File > Undo (Ctrl+Z) on the first takes that merge back: its player-set
#     file and history are again those from before the Round came in, byte
#     for byte, and stay so once the second has read the first's file again.
#   e2e-keep-in-step.sh <TolvekTourney binary> <null-sound.sh>
# TT_E2E_KEEP=1 keeps the screenshots (among them NN-came-in-first.png, the
# notice, and NN-undo-offered-first.png, File > Undo naming the merge).
set -euo pipefail
say() { echo "e2e-keep-in-step: $*"; }
# shellcheck source=e2e-lib.sh
. "$(dirname "$0")/e2e-lib.sh"
begin_run "$@"
key='Bob&Ann(Easy)'
shared="$work/shared"
bob="Bob's PC"
ann="Ann's Laptop"

# Waits until the command given succeeds, for at most `$1` seconds; `$2` says
# what is waited for.
within() {
  local limit=$1 what=$2 end
  shift 2
  end=$((SECONDS + limit))
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      say "waited ${limit}s in vain for $what"
      shot timed-out
      return 1
    fi
    sleep 0.2
  done
}
# The shown main window of the program whose pid is `$1`: both programs'
# main windows have the same name.
main_of() {
  local id="" end=$((SECONDS + 30))
  until id=$(xdotool search --all --onlyvisible --pid "$1" --name '^ Tolvek Tourney$' 2>/dev/null | head -1) && [ -n "$id" ]; do
    if [ "$SECONDS" -ge "$end" ]; then say "no main window of process $1 is shown" >&2; shot missing-main; return 1; fi
    sleep 0.2
  done
  echo "$id"
}
players() { echo "$work/$1/Data/Players/$key"; }
history() { echo "$work/$1/Data/History/$key"; }
own_file() { echo "$shared/$1.tolvek-tourney.csv"; }
# Whether both folders hold the same player-set file and the same history.
alike() { cmp -s "$(players first)" "$(players second)" && cmp -s "$(history first)" "$(history second)"; }
# Whether the file `$1` is there and holds the line part `$2`.
holds() { [ -f "$1" ] && grep -qF -- "$2" "$1"; }
# Whether the file `$2` is no older than anything the program of `$1` wrote
# into its player-set file, history and merge records.
written_since() {
  local f
  for f in "$(players "$1")" "$(history "$1")" "$work/$1/Data/History/Merges"/*; do
    [ -e "$f" ] || continue
    [ "$f" -nt "$2" ] && return 1
  done
  return 0
}
# Whether the machine's file `$1` holds `$2` Rounds of the Player Set.
rows_are() { [ "$(grep -c "^$key," "$1" || true)" -eq "$2" ]; }
# The first field of the last line of `$1`'s history.
last_history_line() { tail -n 1 "$(history "$1")" | tr -d '\r' | cut -f1; }
# The newest merge record of `$1`'s folder (Data/History/Merges/<n>, n
# counting from 1); nothing when there is none.
newest_merge() {
  local n
  n=$(ls "$work/$1/Data/History/Merges" 2>/dev/null | sort -n | tail -n 1) || true
  [ -n "$n" ] && echo "$work/$1/Data/History/Merges/$n"
  return 0
}
# Line `$2` of the file `$1` without its CR; nothing when there is no file.
line_of() { [ -f "$1" ] && sed -n "$2p" "$1" | tr -d '\r'; return 0; }
# The races of a Round as its history line gives them, from the points typed
# for Player 1 and Player 2 in each race of a cup: "9:6 6:9 3:1 1:0 ..." for
# the four cups.
races() {
  local -a p1 p2
  read -ra p1 <<<"$1"
  read -ra p2 <<<"$2"
  local line="" i
  for _ in 1 2 3 4; do
    for i in 0 1 2 3; do line+="${line:+ }${p1[$i]}:${p2[$i]}"; done
  done
  echo "$line"
}

# File > Keep in Step... (Ctrl+K) on the main window `main`: the shared
# folder typed over what its box holds (the box has the focus), the machine's
# name over the host name (Alt+M reaches its box), then "Keep in Step"
# (Alt+K). The dialog closes only once the choice is kept.
keep_in_step() {
  local dialog
  dialog=$(press_for ctrl+k '^Keep in Step$')
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 10 "$shared"
  xdotool key alt+m ctrl+a
  xdotool type --delay 10 "$1"
  shot "keep-in-step-${2}"
  xdotool key alt+k
  within 30 "the Keep in Step dialog to close" sh -c "! xdotool search --onlyvisible --name '^Keep in Step\$' >/dev/null 2>&1"
  say "File > Keep in Step... on the $2: $shared as $1"
}
# Types a Round on the entry screen (F1) of the main window `main` of the
# program whose pid is `$3`, then Continue; `main` is its main window again.
round() {
  type_round "$(press_for F1 'UpDate Player Files$')" "$1" "$2"
  xdotool key Return   # Continue
  main=$(main_of "$3")
  side "$main" "$3"
}
# Puts the main window `$1` of the program whose pid is `$2` on its side of
# the display, so that both are seen in a screenshot: the first on the left.
side() {
  if [ "$2" = "$first_pid" ]; then xdotool windowmove "$1" 20 150; else xdotool windowmove "$1" 570 150; fi
  sleep 0.3
}

start_x
for folder in first second; do program_folder "$folder"; done
mkdir "$shared"

# Both programs running, side by side, each kept in step through the dialog.
# start_program's wait for a main window is met by the first's once that is
# up: each program's own is found by its process.
start_program first
first_pid=$pid first_main=$(main_of "$pid")
side "$first_main" "$first_pid"
main=$first_main
keep_in_step "$bob" first
start_program second
second_pid=$pid second_main=$(main_of "$pid")
sleep 1   # as start_program gives a main window, from when the second's is shown
side "$second_main" "$second_pid"
main=$second_main
keep_in_step "$ann" second
status=0
for m in first second; do
  [ "$m" = first ] && name=$bob || name=$ann
  printf 'folder\t%s\r\nmachine\t%s\r\n' "$shared" "$name" > "$work/setup-$m"
  if cmp -s "$work/setup-$m" "$work/$m/Data/Setup/KeepInStep"; then say "$m: the choice is kept in Data/Setup/KeepInStep"
  else say "$m: Data/Setup/KeepInStep is not the choice made in the dialog"; status=1; fi
done
within 30 "both machines' files in the shared folder" test -f "$(own_file "$bob")" -a -f "$(own_file "$ann")"
say "both machines wrote their files into the shared folder"

# A Round typed on the first comes in on the second, left on its main window.
first_races=$(races '9 6 3 1' '6 9 1 0')
main=$first_main
round '9 6 3 1' '6 9 1 0' "$first_pid"
first_main=$main
within 60 "the first's Round on the second" holds "$(history second)" "$first_races"
within 60 "the second's player-set file to be the first's" cmp -s "$(players first)" "$(players second)"
shot came-in-second
say "the Round typed on the first came in on the second"
# Once the first has read what the second now writes, the histories are alike
# too; this is the first as it stands before anything comes in.
within 60 "the first's history to be the second's" alike
cp "$(players first)" "$work/first-players-before"
cp "$(history first)" "$work/first-history-before"

# A Round typed on the second comes in on the first, which is not touched:
# the first reads the shared folder when it changes.
second_races=$(races '9 9 9 9' '6 6 6 6')
main=$second_main
round '9 9 9 9' '6 6 6 6' "$second_pid"
second_main=$main
within 60 "the second's Round on the first" holds "$(history first)" "$second_races"
xdotool windowraise "$first_main"   # in front, not focused: no read
shot came-in-first   # the first's notice says what came in
within 60 "both folders to hold the same player-set file and history" alike
say "the Round typed on the second came in on the first; both folders hold the same"
for m in first second; do
  for r in "$first_races" "$second_races"; do
    [ "$(grep -cF -- "$r" "$(history "$m")")" -eq 1 ] || { say "$m: the history does not hold the Round $r once"; status=1; }
  done
done
merge_line=$(last_history_line first)
record=$(newest_merge first)
record_state=$(line_of "$record" 2)
record_rounds=$(line_of "$record" 4)
say "the first's history ends with a '$merge_line' line; its newest merge record: $record_state, $record_rounds"
[ "$merge_line" = merged ] || { say "the first's history does not end with a merge"; status=1; }
if [ "$record_state" != "$(printf 'state\tmerged')" ] || [ "$record_rounds" != "$(printf 'rounds\t1')" ]; then
  say "the first's newest merge is not the one Round that came in"; status=1
fi

# Ctrl+Z on the first takes back what came in, as one change. The first must
# have read the second's file as it last wrote it by then: a file of the
# second's read after the Ctrl+Z would bring the Round in again, rightly. So
# the script waits until the second's file is no older than anything the
# second wrote into Data/ (its merge of the first's file comes a settling
# second at least after the file it wrote for its own Round, so that one
# cannot pass for the newer), and the first reads it on coming to the front,
# before it takes the keys pressed after.
within 30 "the second's file written after its last change" written_since second "$(own_file "$ann")"
focus "$first_main"
# The File menu, open for the screenshot: File > Undo names the merge.
xdotool mousemove --window "$first_main" 15 10 click 1
sleep 0.5
shot undo-offered-first
xdotool key Escape
focus "$first_main"
xdotool key ctrl+z
within 30 "Ctrl+Z to take the merge back" cmp -s "$work/first-players-before" "$(players first)"
shot undone-first
cmp -s "$work/first-history-before" "$(history first)" ||
  { say "after Ctrl+Z the first's history is not the one from before the merge"; status=1; }
say "Ctrl+Z on the first took back the Round that came in"
# The first writes its file again, without the Round; the second reads it
# when it comes to the front, and the first on coming to the front again.
# The Round taken back must not come in again.
within 30 "the first's file without the Round taken back" rows_are "$(own_file "$bob")" 1
focus "$second_main"
focus "$first_main"
shot after-undo
main=$second_main pid=$second_pid
quit_program
main=$first_main pid=$first_pid
quit_program
if ! cmp -s "$work/first-players-before" "$(players first)" || ! cmp -s "$work/first-history-before" "$(history first)"; then
  say "the Round taken back on the first came in again"; status=1
fi
[ "$status" -eq 0 ] && say "passed"
exit "$status"
