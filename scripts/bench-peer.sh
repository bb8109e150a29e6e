#!/usr/bin/env bash
# The per-object workload (bench/PeerBench.cpp) in our engine, in the bare loop
# and in the peer engine (Godot 3 headless, bench/peer/) done two ways, its usual
# idiom (a routine waiting on a timer, Gauge.gd) and its fastest (a counter in
# _process, GaugeCounter.gd), all in one run, SAMPLES runs a side, with the
# medians and the ratios: per frame in wall time, and in processor time, which a
# busy machine disturbs less (the peer's is its whole run less an empty run, per
# frame). Installs Debian's godot3-server first when it is missing.
#
#   scripts/bench-peer.sh [BUILD_DIR] [OBJECTS] [SAMPLES] [CORES]
#     defaults: build, 1000, 5, every core (a taskset list such as 10-14 pins every side)
#
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
objects="${2:-1000}"
samples="${3:-5}"
cores="${4:-}"
command -v godot3-server >/dev/null || bash "$root/scripts/install-deps.sh" godot3-server
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

json="$("${pin[@]}" "$build/bench/dustline_bench" --benchmark_filter="^BM_(PeerWorkload|BareLoop)/$objects\$" \
  --benchmark_repetitions="$samples" --benchmark_format=json 2>/dev/null)"
counter() {  # the median of counter $2 over the repetitions of benchmark $1 in the JSON report
  printf '%s\n' "$json" | awk -v name="\"$1/$objects\"," -v key="\"$2\":" '
    $1 == "\"name\":" { found = ($2 == name) }
    $1 == "\"run_type\":" && $2 != "\"iteration\"," { found = 0 }
    found && $1 == key { gsub(",", "", $2); print $2 }' | median
}

# One run of the peer: its wall time per frame, then its processor seconds for the whole run.
peer_run() {  # peer_run OBJECTS VARIANT
  local out seconds
  out="$(mktemp)"
  TIMEFORMAT='%3U %3S'
  seconds="$( { time (cd "$root/bench/peer" && PEER_OBJECTS="$1" PEER_VARIANT="$2" "${pin[@]}" godot3-server \
    --path . --fixed-fps 60 >"$out" 2>/dev/null); } 2>&1 | awk '{ print $1 + $2 }')"
  echo "$(sed -n 's/.*frame_us=\([0-9.]*\).*/\1/p' "$out") $seconds"
  rm -f "$out"
}
# The medians over SAMPLES runs: wall µs a frame, processor seconds a run.
peer_medians() {  # peer_medians OBJECTS VARIANT
  local runs i
  runs="$(for ((i = 0; i < samples; i++)); do peer_run "$1" "$2"; done)"
  echo "$(printf '%s\n' "$runs" | awk '{ print $1 }' | median) $(printf '%s\n' "$runs" | awk '{ print $2 }' | median)"
}

read -r timer timer_run < <(peer_medians "$objects" timer)
read -r fast fast_run < <(peer_medians "$objects" counter)
read -r _ empty_run < <(peer_medians 0 counter)
awk -v n="$objects" -v samples="$samples" -v ours="$(counter BM_PeerWorkload frame_us)" \
  -v bare="$(counter BM_BareLoop frame_us)" -v ours_cpu="$(counter BM_PeerWorkload frame_cpu_us)" \
  -v bare_cpu="$(counter BM_BareLoop frame_cpu_us)" -v timer="$timer" -v timer_run="$timer_run" -v fast="$fast" \
  -v fast_run="$fast_run" -v empty_run="$empty_run" 'BEGIN {
  if (ours == "" || bare == "" || timer == "" || fast == "" || ours_cpu == "" || timer_run == "") {
    print "a figure is missing" > "/dev/stderr"; exit 1
  }
  timer_cpu = (timer_run - empty_run) / 600 * 1e6
  fast_cpu = (fast_run - empty_run) / 600 * 1e6
  printf "objects=%d samples=%d (medians)\n", n, samples
  printf "wall frame_us:      dustline=%.2f bare_loop=%.2f godot3_timer=%.2f godot3_counter=%.2f\n", ours, bare, timer, fast
  printf "                    dustline/bare_loop=%.2f godot3_timer/dustline=%.1f godot3_counter/dustline=%.1f\n", \
    ours / bare, timer / ours, fast / ours
  printf "processor frame_us: dustline=%.2f bare_loop=%.2f godot3_timer=%.2f godot3_counter=%.2f\n", \
    ours_cpu, bare_cpu, timer_cpu, fast_cpu
  printf "                    dustline/bare_loop=%.2f godot3_timer/dustline=%.1f godot3_counter/dustline=%.1f\n", \
    ours_cpu / bare_cpu, timer_cpu / ours_cpu, fast_cpu / ours_cpu
}'
