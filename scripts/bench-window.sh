#!/usr/bin/env bash
# Frames per second of the gameplay scene in a 1280 × 720 window on a virtual
# display, with the frame-time summary of --stats (game logic, physics,
# navigation, rendering). Not a test: the figures depend on the machine.
#
#   scripts/bench-window.sh [BUILD_DIR] [FRAMES] [QUALITY]     (defaults: build-win, 600, medium)
#
# The script walks across the yard looking round, then drives down the road; the
# FRAMES after it go on driving.
#
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-win}"
frames="${2:-600}"
quality="${3:-medium}"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' \
  "$build/src/dustline" --memory-store --seed 1 --stats --frames "$frames" --quality "$quality" \
  --scenario "$root/bench/window/gameplay.scn" | grep '^frames='
