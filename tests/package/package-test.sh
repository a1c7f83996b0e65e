#!/usr/bin/env bash
# The Debian package, installed and used the way a person on a desktop would:
#   package-test.sh <tolvek-tourney_*.deb> <tt_check_data binary>
#  1. lintian, desktop-file-validate and appstreamcli check the package;
#  2. dpkg installs it into a scratch root (its own dpkg database, so the
#     machine's /usr is left alone);
#  3. an ordinary user (created once, with a fresh home for each run) starts
#     the installed program under Xvfb and records a Round through it;
#  4. the Round must be in that user's data folder and nothing beside the
#     executable, and the music found in /usr/share must have played;
#  5. dpkg removes the package: its files go, the user's data stays.
set -euo pipefail
# dpkg, useradd and runuser need root (CI runs as root).
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
deb=$(readlink -f "$1")
checker=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
user=tt-package-test
say() { echo "package: $*"; }
fail() { say "FAILED: $*"; exit 1; }

work=$(mktemp -d /tmp/tt-package.XXXXXX)
chmod 755 "$work"
xvfb=""
sound_env=""
rec=""
cleanup() {
  [ -n "$rec" ] && kill "$rec" 2>/dev/null || true
  if [ -n "$sound_env" ]; then
    runuser -u "$user" -- env HOME="$work/home" TT_SOUND_DIR="$work/home/sound" "$work/bin/null-sound.sh" stop \
      >/dev/null 2>&1 || true
  fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  if [ -n "${TT_PACKAGE_KEEP:-}" ]; then say "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

say "checking $(basename "$deb")"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
dpkg-deb -x "$deb" "$work/look"
desktop-file-validate "$work"/look/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$work"/look/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  png="$work/look/usr/share/icons/hicolor/$size/apps/tolvek-tourney.png"
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "no $size icon"
done

say "installing into a scratch root"
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
chmod -R a+rX "$root"
# The scratch database knows none of the machine's packages, hence --force-depends;
# the libraries themselves come from the machine.
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg-install.log" 2>&1 ||
  { cat "$work/dpkg-install.log"; fail "dpkg -i"; }
program="$root/usr/bin/TolvekTourney"
[ -x "$program" ] || fail "no $program"
[ -f "$root/usr/share/tolvek-tourney/Mid/1.Mid" ] || fail "no music in /usr/share/tolvek-tourney/Mid"
# The installed manual is the page the package's build compiled into the
# program (beside the .deb, in its build tree), and the one docs/manual.md makes.
manual="$root/usr/share/doc/tolvek-tourney/manual.html"
[ -f "$manual" ] || fail "no manual in /usr/share/doc/tolvek-tourney"
cmp -s "$manual" "$(dirname "$deb")/help/manual.html" || fail "the installed manual is not the one the program shows"
cmake -DCMARK="$(command -v cmark)" -DSOURCE="$repo/docs/manual.md" -DPAGE="$repo/resources/help/manual-page.html.in" \
  -DEXPECTED="$manual" -P "$repo/cmake/ManualPage.cmake" >/dev/null || fail "the installed manual is not made from docs/manual.md"
# Every picture it shows is installed beside it, as docs/ holds it.
pictures=$(grep -o '<img src="[^"]*"' "$manual" | sed 's/<img src="//; s/"$//') || true
[ -n "$pictures" ] || fail "the installed manual shows no picture"
for picture in $pictures; do
  cmp -s "$root/usr/share/doc/tolvek-tourney/$picture" "$repo/docs/$picture" || fail "the manual's picture $picture is not installed beside it"
done

id "$user" >/dev/null 2>&1 ||
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
  id "$user" >/dev/null  # another run may have just made it
home="$work/home"
mkdir -p "$home" "$work/bin" "$work/shots"
cp "$repo/scripts/null-sound.sh" "$repo/tests/e2e/e2e-session.sh" "$repo/tests/e2e/e2e-lib.sh" "$work/bin/"
chmod 755 "$work/bin"/*
chown -R "$user:$user" "$home" "$work/shots"

# A display of our own among :60-:69: the first free one whose Xvfb stays up.
# Without access control (-ac), so that the test user's program may connect.
display=""
for n in $(seq 60 69); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then display=":$n"; break; fi
  kill "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$display" ] || { cat "$work/xvfb.log"; fail "no display of :60 to :69 could be started"; }
say "Xvfb on $display"

sound_env=$(runuser -u "$user" -- env HOME="$home" TT_SOUND_DIR="$home/sound" "$work/bin/null-sound.sh" start)
eval "$sound_env"

as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin DISPLAY="$display" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" PULSE_SERVER="$PULSE_SERVER" LANG=C.UTF-8 "$@"
}
# What the program plays, recorded from the null sink.
as_user sh -c 'echo $$ > "$1/parec.pid"; exec parec -d nullout.monitor --file-format=wav "$1/music.wav"' sh \
  "$work/shots" &
recjob=$!
for _ in $(seq 50); do [ -s "$work/shots/parec.pid" ] && break; sleep 0.1; done
rec=$(cat "$work/shots/parec.pid")

say "starting the installed program as $user"
status=0
as_user "$work/bin/e2e-session.sh" "$program" "$work/shots" || status=$?
[ "$status" -eq 0 ] || fail "the session through the installed program failed ($status)"
kill "$rec" 2>/dev/null || true
rec=""
wait "$recjob" 2>/dev/null || true
rms=$(sox "$work/shots/music.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
say "music from /usr/share/tolvek-tourney/Mid recorded from the null sink, RMS amplitude $rms"
awk -v rms="$rms" 'BEGIN { exit !(rms + 0 > 0.001) }' || fail "the music was silent"

data="$home/.local/share/tolvek-tourney"
say "the Round in $data/Data"
[ -d "$data/Data/Players" ] || fail "no Data/ in the user's data folder"
[ ! -e "$root/usr/bin/Data" ] || fail "the installed program wrote Data/ beside itself"
[ "$(stat -c %U "$data/Data/Players/Bob&Ann(Easy)")" = "$user" ] || fail "the Round's file is not the user's"
"$checker" "$data" "Bob&Ann(Easy)" 1 || fail "the user's data"

say "removing the package"
dpkg --root="$root" --force-depends -r tolvek-tourney >"$work/dpkg-remove.log" 2>&1 ||
  { cat "$work/dpkg-remove.log"; fail "dpkg -r"; }
[ ! -e "$program" ] || fail "the program is still installed"
[ ! -e "$root/usr/share/tolvek-tourney" ] || fail "the music is still installed"
[ ! -e "$root/usr/share/applications/com.example.TolvekTourney.desktop" ] || fail "the desktop entry is still installed"
[ ! -e "$manual" ] || fail "the manual is still installed"
"$checker" "$data" "Bob&Ann(Easy)" 1 >/dev/null || fail "the user's data did not survive the removal"
say "the user's data stays after the removal"
say "passed"
