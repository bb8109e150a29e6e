#!/usr/bin/env bash
# Builds Dustline and starts it: today the headless demo of a first run's opening.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target dustline
exec ./build/src/dustline --headless --log --memory-store --scenario scenarios/demo.scn "$@"
