#!/usr/bin/env bash
# Builds Tolvek Tourney, installs it into ./TolvekTourney/ (its program folder,
# where it keeps its data in Data/) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=OFF
cmake --build build/release
cmake --install build/release --prefix "$PWD/TolvekTourney"
exec "$PWD/TolvekTourney/TolvekTourney" "$@"
