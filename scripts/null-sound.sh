#!/usr/bin/env bash
# Starts a PulseAudio sound server whose only output is a null sink named
# "nullout", for machines without a sound card (CI, benchmarks). Prints the
# line to eval so that clients find it:
#   eval "$(scripts/null-sound.sh start)"   ...   scripts/null-sound.sh stop
# What is played can be recorded from "nullout.monitor" with parec.
set -euo pipefail
dir="${TT_SOUND_DIR:-/tmp/tt-sound-$(id -u)}"
case "${1:-start}" in
  start)
    mkdir -p "$dir"
    chmod 700 "$dir"
    if ! XDG_RUNTIME_DIR="$dir" pactl info >/dev/null 2>&1; then
      XDG_RUNTIME_DIR="$dir" pulseaudio -D --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=nullout" --load=module-native-protocol-unix \
        >"$dir/pulseaudio.log" 2>&1 || true
      for _ in $(seq 50); do
        XDG_RUNTIME_DIR="$dir" pactl info >/dev/null 2>&1 && break
        sleep 0.1
      done
    fi
    XDG_RUNTIME_DIR="$dir" pactl info >/dev/null 2>&1 || { echo "no sound server could be started" >&2; exit 1; }
    XDG_RUNTIME_DIR="$dir" pactl set-default-sink nullout >/dev/null 2>&1 || true
    echo "export XDG_RUNTIME_DIR='$dir' PULSE_SERVER='unix:$dir/pulse/native'"
    ;;
  stop)
    XDG_RUNTIME_DIR="$dir" pulseaudio --kill >/dev/null 2>&1 || true
    # --kill only signals: wait until the server has gone, so that the caller
    # can remove the folder without the server still writing into it.
    for _ in $(seq 50); do
      XDG_RUNTIME_DIR="$dir" pulseaudio --check >/dev/null 2>&1 || break
      sleep 0.1
    done
    ;;
esac
