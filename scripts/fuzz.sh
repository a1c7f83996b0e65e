#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 30 by default). Exits non-zero when a target finds a fault,
# undefined behaviour included (the build stops on the first report). The
# seeds hold good 136-line files, so the runs start from files the program
# really writes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
# A fixed seed keeps a run repeatable; FUZZ_SEED=0 lets libFuzzer pick one.
seed="${FUZZ_SEED:-1}"
build=build/fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTT_FUZZ=ON >/dev/null
cmake --build "$build"
mkdir -p "$build/artifacts"
# The targets that write files do so in a folder under TMPDIR; a memory-backed
# one keeps the flushes of every write cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
for target in FuzzPlayerSetPages FuzzSetupLists FuzzEntryRecording FuzzRecordOnFile FuzzMergeFile; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/bin/$target" -max_total_time="$seconds" -seed="$seed" -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
      "$corpus" tests/fuzz/seeds >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $target found a fault" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $target ran $runs inputs in ${seconds}s without a fault"
done
