#!/usr/bin/env bash
# The per-object workload (bench/PeerBench.cpp) in our engine, in the bare loop
# and in the peer engine (Godot 3 headless, bench/peer/), all in one run, with
# the ratios: per frame in wall time, and in processor time, which a busy machine
# disturbs less (the peer's is its whole run less an empty run, per frame).
# Installs Debian's godot3-server first when it is missing.
#
#   scripts/bench-peer.sh [BUILD_DIR] [OBJECTS]     (defaults: build, 1000)
#
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
objects="${2:-1000}"
command -v godot3-server >/dev/null || bash "$root/scripts/install-deps.sh" godot3-server

json="$("$build/bench/dustline_bench" --benchmark_filter="^BM_(PeerWorkload|BareLoop)/$objects\$" \
  --benchmark_format=json 2>/dev/null)"
counter() {  # counter $2 of benchmark $1 in the JSON report
  printf '%s\n' "$json" | awk -v name="\"$1/$objects\"," -v key="\"$2\":" '
    $1 == "\"name\":" && $2 == name { found = 1 }
    found && $1 == key { gsub(",", "", $2); print $2; exit }'
}

# Prints the peer's wall time per frame, then its processor seconds for the whole run.
peer_run() {
  local out seconds
  out="$(mktemp)"
  TIMEFORMAT='%3U %3S'
  seconds="$( { time (cd "$root/bench/peer" && PEER_OBJECTS="$1" godot3-server --path . --fixed-fps 60 \
    >"$out" 2>/dev/null); } 2>&1 | awk '{ print $1 + $2 }')"
  sed -n 's/.*frame_us=\([0-9.]*\).*/\1/p' "$out"
  echo "$seconds"
  rm -f "$out"
}

mapfile -t peer < <(peer_run "$objects")
mapfile -t empty < <(peer_run 0)
awk -v n="$objects" -v ours="$(counter BM_PeerWorkload frame_us)" -v bare="$(counter BM_BareLoop frame_us)" \
  -v ours_cpu="$(counter BM_PeerWorkload frame_cpu_us)" -v bare_cpu="$(counter BM_BareLoop frame_cpu_us)" \
  -v peer="${peer[0]:-}" -v peer_cpu_run="${peer[1]:-}" -v empty_cpu_run="${empty[1]:-}" 'BEGIN {
  if (ours == "" || bare == "" || peer == "" || ours_cpu == "" || peer_cpu_run == "") {
    print "a figure is missing" > "/dev/stderr"; exit 1
  }
  peer_cpu = (peer_cpu_run - empty_cpu_run) / 600 * 1e6
  printf "objects=%d\n", n
  printf "wall frame_us:      dustline=%.2f bare_loop=%.2f godot3=%.2f   dustline/bare_loop=%.2f godot3/dustline=%.0f\n", \
    ours, bare, peer, ours / bare, peer / ours
  printf "processor frame_us: dustline=%.2f bare_loop=%.2f godot3=%.2f   dustline/bare_loop=%.2f godot3/dustline=%.0f\n", \
    ours_cpu, bare_cpu, peer_cpu, ours_cpu / bare_cpu, peer_cpu / ours_cpu
}'
