#!/bin/bash
# Builds the test suite (ASan + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
# Many tests wait on sockets, timers and namespaces more than they compute.
ctest --preset test -j "$(( $(nproc) * 2 ))"
