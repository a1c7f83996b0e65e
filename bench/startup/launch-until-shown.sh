#!/usr/bin/env bash
# Starts a program and returns as soon as it shows a window (needs DISPLAY).
# Used by hyperfine to time start-up: launch-until-shown.sh <program>
set -u
"$1" >/dev/null 2>&1 &
pid=$!
# xdotool's own --sync polls only twice a second; look every 5 ms instead.
for _ in $(seq 2000); do
  timeout 1 xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
  sleep 0.005
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
