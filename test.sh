#!/usr/bin/env bash
# Builds Tolvek Tourney and runs every test:
#   1. the build with warnings as errors,
#   2. the whole test suite once more under AddressSanitizer and
#      UndefinedBehaviorSanitizer,
#   3. each libFuzzer target for a bounded time (FUZZ_SECONDS, 30 by default),
#   4. the Debian package: built, checked by lintian, desktop-file-validate and
#      appstreamcli, installed into a scratch root, used by an ordinary user to
#      record a Round, and removed again (tests/package/package-test.sh),
#   5. the whole test suite: the tests that need no display of their own side
#      by side (one a core), then the end-to-end runs of the real program under
#      Xvfb one after another; their summary closes the run.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-debian.sh
jobs=$(nproc)

echo "== build"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_WERROR=ON
cmake --build build/test

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTT_SANITIZE=ON -DTT_BUILD_BENCH=OFF
cmake --build build/asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
asan_log=build/asan/tests.log
if ! ctest --test-dir build/asan --output-on-failure --timeout 600 -LE e2e -j "$jobs" 2>&1 | tee "$asan_log"; then
  # LeakSanitizer's own tracer can crash as a test program ends, after its
  # tests passed, when a thread is ending at that moment: that is no finding
  # of the program's. Only when every failure is that crash are the failed
  # tests run once more; any other failure stops here.
  failed=$(sed -n '/The following tests FAILED:/,$p' "$asan_log" | grep -c ' - ' || true)
  crashed=$(grep -c 'LeakSanitizer has encountered a fatal error' "$asan_log" || true)
  if [ "$failed" -gt 0 ] && [ "$failed" -eq "$crashed" ]; then
    echo "== $failed test program(s) ended in LeakSanitizer's own crash; running them once more"
    ctest --test-dir build/asan --output-on-failure --timeout 600 --rerun-failed
  else
    exit 1
  fi
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

echo "== fuzzing"
scripts/fuzz.sh

echo "== Debian package"
scripts/package.sh
tests/package/package-test.sh build/package/tolvek-tourney_*.deb build/test/bin/tt_check_data

echo "== tests"
ctest --test-dir build/test --output-on-failure --timeout 300 -LE e2e -j "$jobs"
echo "== end-to-end runs under Xvfb"
ctest --test-dir build/test --output-on-failure --timeout 300 -L e2e
