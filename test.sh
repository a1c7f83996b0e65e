#!/usr/bin/env bash
# Builds Tolvek Tourney with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-debian.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_WERROR=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure --timeout 300
