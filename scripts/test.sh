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
summary() {
  local rc=$?
  local end
  end=$(date +%s)
  echo "---- wall times ($(nproc) cores)"
  if [ -n "$built" ]; then
    echo "build: $((built - started)) s"
    echo "tests: $((${tested:-$end} - built)) s"
  else
    echo "build: $((end - started)) s (did not finish)"
  fi
  local log=build/test/Testing/Temporary/LastTest.log
  if [ -n "$built" ] && [ -f "$log" ]; then
    echo "gtest tests: $(grep -c '^\[       OK \]' "$log" || true) passed," \
      "$(grep -c '^\[  FAILED  \] .*(' "$log" || true) failed," \
      "$(grep -c '^\[  SKIPPED \] .*(' "$log" || true) skipped"
  fi
  exit $rc
}
trap summary EXIT
cmake --preset test >/dev/null
cmake --build --preset test
built=$(date +%s)
# Many tests wait on sockets, timers and namespaces more than they compute.
ctest --preset test -j "$(( $(nproc) * 2 ))"
tested=$(date +%s)
