#!/usr/bin/env bash
# Frames per second of the gameplay scene in a 1280 × 720 window on a virtual
# display, at each quality in turn, with the frame-time summary of --stats: the
# mean and the 95th and 99th percentiles and worst frame, the game logic and the
# rendering, and what the renderer counted with GL_SAMPLES_PASSED over each
# frame (samples that passed the depth test over pixels × samples, and the
# shadow map's texels and copies). Not a test: the figures depend on the machine.
#
#   scripts/bench-window.sh [BUILD_DIR] [FRAMES] [QUALITIES] [CORES] [SCALE]
#     defaults: build-win, 600, "low medium high", 12-14, 100 (render scale, percent)
#
# The game runs pinned to CORES with taskset and Mesa's llvmpipe given as many
# rasterizer threads (LP_NUM_THREADS), so the figures of machines of other sizes
# compare. The script walks across the yard looking round, then drives down the
# road; the FRAMES after it go on driving, past a leap-frog of the road's sections.
#
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-win}"
frames="${2:-600}"
qualities="${3:-low medium high}"
cores="${4:-12-14}"
scale="${5:-100}"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
# How many cores a list such as 12-14 or 0,2,4-5 names.
count="$(awk -v list="$cores" 'BEGIN { n = 0; k = split(list, parts, ",");
  for (i = 1; i <= k; i++) { if (split(parts[i], r, "-") == 2) n += r[2] - r[1] + 1; else n += 1 } print n }')"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo "cores=$cores lp_threads=$count render_scale=$scale% frames=$frames"
for quality in $qualities; do
  # The render scale is a setting: a line after the script's store-clear sets it.
  script="$data/bench-$quality.scn"
  awk -v scale="$scale" '{ print } $1 == "store-clear" { print "store-set int dl.settings.renderScale " scale }' \
    "$root/bench/window/gameplay.scn" >"$script"
  line="$(LP_NUM_THREADS="$count" SDL_AUDIODRIVER=dummy taskset -c "$cores" xvfb-run -a -s '-screen 0 1280x720x24' \
    "$build/src/dustline" --memory-store --seed 1 --stats --frames "$frames" --quality "$quality" \
    --scenario "$script" | grep '^frames=')"
  echo "quality=$quality $line"
done
