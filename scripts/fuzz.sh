#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 30 by default). Exits non-zero when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
# A fixed seed keeps a run repeatable; FUZZ_SEED=0 lets libFuzzer pick one.
seed="${FUZZ_SEED:-1}"
build=build/fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTT_FUZZ=ON >/dev/null
cmake --build "$build"
mkdir -p "$build/artifacts"
for target in FuzzPlayerSetPages FuzzSetupLists FuzzEntryRecording; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  if ! "$build/bin/$target" -max_total_time="$seconds" -seed="$seed" -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
      "$corpus" tests/fuzz/seeds >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $target found a fault" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $target ran $runs inputs in ${seconds}s without a fault"
done
