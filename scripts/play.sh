#!/usr/bin/env bash
# Builds Dustline and starts it: in a window on a desktop, else the headless demo
# of a first run's opening, which prints the game's log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target dustline
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/src/dustline "$@"
fi
exec ./build/src/dustline --headless --log --memory-store --scenario scenarios/demo.scn "$@"
