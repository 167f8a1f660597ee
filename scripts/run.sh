#!/bin/bash
# Builds the program and starts it: scripts/run.sh [project.zsp]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/zvmspro "$@"
