# What the end-to-end runs share, sourced by them. The caller defines say()
# and sets `work`, the folder the screenshots go to.

step=0
# A screenshot of the whole display, numbered in the order taken.
shot() { step=$((step + 1)); import -window root "$work/$(printf %02d "$step")-$1.png" 2>/dev/null || true; }

# Waits until a window whose name matches the pattern is shown; prints its id.
await() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) || true
  if [ -z "$id" ]; then
    say "no window named '$1' appeared"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | while read -r name; do say "shown: $name"; done || true
    shot missing
    return 1
  fi
  echo "$id"
}
