#!/usr/bin/env bash
# Starts a program and returns as soon as it shows a window (needs DISPLAY).
# Used by hyperfine to time start-up: launch-until-shown.sh <program>
set -u
"$1" >/dev/null 2>&1 &
pid=$!
xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
