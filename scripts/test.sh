#!/bin/bash
# Builds the test suite (ASan + UBSan) and runs every test. At the end it
# prints the build's and the tests' wall times and how many gtest tests ran,
# whether the run passed or not.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
started=$(date +%s)
built=""
tested=""
fuzzed=""
summary() {
  local rc=$?
  local end
  end=$(date +%s)
  echo "---- wall times ($(nproc) cores)"
  if [ -n "$built" ]; then
    echo "build: $((built - started)) s"
    echo "tests: $((${tested:-$end} - built)) s"
    [ -n "$tested" ] && echo "fuzz build and corpus runs: $((${fuzzed:-$end} - tested)) s"
  else
    echo "build: $((end - started)) s (did not finish)"
  fi
  local dir=build/test/Testing/Temporary
  if [ -n "$built" ] && [ -f "$dir/LastTest.log" ]; then
    local logs=("$dir/LastTest.log")
    [ -f "$dir/LastTest_suite.log" ] && logs+=("$dir/LastTest_suite.log")
    echo "gtest tests: $(cat "${logs[@]}" | grep -c '^\[       OK \]' || true) passed," \
      "$(cat "${logs[@]}" | grep -c '^\[  FAILED  \] .*(' || true) failed," \
      "$(cat "${logs[@]}" | grep -c '^\[  SKIPPED \] .*(' || true) skipped"
  fi
  exit $rc
}
trap summary EXIT
cmake --preset test >/dev/null
cmake --build --preset test
built=$(date +%s)
# Many tests wait on sockets, timers and namespaces more than they compute.
failed=0
ctest --preset test -j "$(( $(nproc) * 2 ))" -E '^Desktop_' || failed=1
cp build/test/Testing/Temporary/LastTest.log build/test/Testing/Temporary/LastTest_suite.log
# The desktop tests run once, after the suite and alone: they wait on a window
# manager's steps within set times and one reads the screen's pixels, so they
# run with nothing else beside them (RUN_SERIAL); inside the parallel run that
# would hold every other test back until they end.
ctest --preset test -R '^Desktop_' || failed=1
[ "$failed" = 0 ]
tested=$(date +%s)
# The fuzz programs as the README builds them (clang, their own preset), and
# each corpus read once by its libFuzzer program and by the replay program.
scripts/deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  build/fuzz/tests/fuzz_"$name" -runs=0 "$corpus" >/dev/null 2>&1 || { echo "fuzz_$name: a corpus input fails"; failed=1; }
done
ctest --test-dir build/fuzz -R '_replay$' -j "$(nproc)" --output-on-failure || failed=1
[ "$failed" = 0 ]
fuzzed=$(date +%s)
