# What the end-to-end runs share, sourced by them. The caller defines say()
# and sets `work`, the folder the screenshots go to (begin_run sets it, and
# `program` and `sound`, for a run that starts its own Xvfb).

step=0
# A screenshot of the whole display, numbered in the order taken.
shot() { step=$((step + 1)); import -window root "$work/$(printf %02d "$step")-$1.png" 2>/dev/null || true; }

# Waits until a window whose name matches the pattern is shown; prints its id.
# Asked again and again rather than once with --sync: a search that meets a
# window closing at that moment gives up with an X error and finds nothing.
await() {
  local id="" end=$((SECONDS + ${2:-20}))
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$id" ] && break
    if [ "$SECONDS" -ge "$end" ]; then
      # On stderr: the caller keeps stdout, the window's id.
      say "no window named '$1' appeared" >&2
      xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | while read -r name; do say "shown: $name" >&2; done || true
      shot missing
      return 1
    fi
    sleep 0.2
  done
  echo "$id"
}

# A run of a program under Xvfb, from its arguments (<program binary>
# <null-sound.sh>): sets `program`, `sound` and a new `work` folder, which
# goes when the run ends.
begin_run() {
  program=$1
  sound=$2
  work=$(mktemp -d)
  export TT_SOUND_DIR="$work/sound"
  xvfb=""
  trap cleanup EXIT
}

# Stops Xvfb and the sound server; removes `work` unless TT_E2E_KEEP is set.
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  "$sound" stop >/dev/null 2>&1 || true
  # The verdict is the run's own: a folder that cannot go at once (a process
  # still ending writes into it) must not turn a pass into a failure.
  if [ -n "${TT_E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; } || true; fi
}

# Starts Xvfb on the first free display among :70-:79 (its pid in `xvfb`), and
# the null sound server.
start_x() {
  local d
  for d in 70 71 72 73 74 75 76 77 78 79; do
    if [ ! -e "/tmp/.X11-unix/X$d" ] && [ ! -e "/tmp/.X$d-lock" ]; then display=":$d"; break; fi
  done
  [ -n "${display:-}" ] || { say "no free display among :70-:79"; exit 1; }
  Xvfb "$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  sleep 1
  eval "$("$sound" start)"
}

# A program folder `$work/<name>`: the program, its Rivalry module and its music.
program_folder() {
  mkdir -p "$work/$1"
  cp "$program" "$(dirname "$program")/tolvek-tourney-rivalry.so" "$work/$1/"
  cp -r "$(dirname "$program")/Mid" "$work/$1/"
}

# Starts the program of `$work/<name>` and waits for its main window (`pid`, `main`).
start_program() {
  "$work/$1/TolvekTourney" &
  pid=$!
  main=$(await '^ Tolvek Tourney$' 30)
  sleep 1
}
# File > Exit (Ctrl+X) on the main window, and the program's end.
quit_program() {
  focus "$main"
  xdotool key ctrl+x
  wait "$pid" || true
}

focus() { xdotool windowfocus "$1" 2>/dev/null || true; sleep 0.4; }
# Presses `key` on the main window and waits for the window `pattern` names;
# prints its id.
press_for() {
  focus "$main"
  xdotool key "$1"
  await "$2"
}
# Opens the File menu item `n` places down (separators and disabled items are
# skipped): UpDate, Statistics, Music, Undo, Redo, History..., Rivalry..., Report...,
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
# Types Bob, Ann and Easy into the entry screen's name and difficulty boxes,
# leaving the focus in the first race box.
type_names() {
  focus "$1"
  xdotool key ctrl+a
  xdotool type --delay 20 'Bob'
  xdotool key Tab ctrl+a
  xdotool type --delay 20 'Ann'
  xdotool key Tab ctrl+a
  xdotool type --delay 20 'Easy'
  xdotool key Tab
}
# Types a Round on the entry screen: Player 1's and Player 2's points for each
# race of a cup, as on the paper sheet, then UpDate and Continue.
type_round() {
  type_names "$1"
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

