#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its benchmarks
# need. Runs apt-get only when something is missing.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the manual's HTML page, made from docs/manual.md
  cmark
  # screens and artwork
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  # lrelease, for the English translation that says "1 Round" and "2 Rounds"
  qt6-l10n-tools
  # the Rivalry screen's charts (Qt Charts asks for the OpenGL module's CMake files)
  qt6-charts-dev libqt6opengl6-dev
  # the accessibility test turns on Qt's accessibility offscreen, as Qt's own tests do
  qt6-base-private-dev
  # fonts the screens ask for: MS Sans Serif and Small Fonts, Times New Roman's metric twin
  fonts-wine fonts-liberation fonts-dejavu-core fontconfig
  # music
  libfluidsynth-dev libpulse-dev timgm6mb-soundfont
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick
  pulseaudio pulseaudio-utils sox hyperfine
  # reading the text of the Rivalry screen's saved PDFs
  poppler-utils
  # the Debian package: its icons, its build, and the checks of what it installs
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
