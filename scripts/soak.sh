#!/usr/bin/env bash
# Random-input soak: several seeds at once, each playing HOURS game-hours of random play
# (scenarios/core/random-play.scn's opening, then random-input) on a store of its own.
# Prints, per seed, how it ended, any sanitizer report in its output, and how fast the
# resident memory grew per game-hour (a least-squares line through samples taken every
# 2 s, after the first tenth of the run, with wall time turned into game time at the
# run's own mean pace).
#
# Usage: bash scripts/soak.sh [--binary PATH] [--hours H] [--seeds "1 2 3"] [--out DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary="$here/build/src/dustline"
hours=50
seeds="1 2 3 4 5 6"
out=$(mktemp -d /tmp/dustline-soak.XXXXXX)
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --hours) hours=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "soak: no game at $binary" >&2; exit 2; }
mkdir -p "$out"

# The opening of the random-play scenario, with the stretch of random play made long.
grep -v '^random-input' "$here/scenarios/core/random-play.scn" > "$out/soak.scn"
echo "random-input $((hours * 3600))" >> "$out/soak.scn"

sample_rss() {  # $1: pid, $2: file; "seconds-since-start kB" lines until the process ends
  local start=$SECONDS
  while kill -0 "$1" 2>/dev/null; do
    awk -v t=$((SECONDS - start)) '/^VmRSS:/ { print t, $2 }' "/proc/$1/status" 2>/dev/null >> "$2" || true
    sleep 2
  done
}

run_seed() {  # $1: seed
  local dir="$out/seed-$1"
  mkdir -p "$dir"
  local begin=$SECONDS
  nice -n 19 "$binary" --headless --scenario "$out/soak.scn" --data-dir "$dir/data" --seed "$1" \
    > "$dir/output.txt" 2>&1 &
  local pid=$!
  sample_rss "$pid" "$dir/rss.txt"
  local status=0
  wait "$pid" || status=$?
  echo "$status $((SECONDS - begin))" > "$dir/ended.txt"
}

for seed in $seeds; do run_seed "$seed" & done
wait

failed=0
for seed in $seeds; do
  dir="$out/seed-$seed"
  read -r status wall < "$dir/ended.txt"
  findings=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/output.txt" || true)
  growth=$(awk -v hours="$hours" -v wall="$wall" '
    NR == 1 { next }
    { t[NR] = $1; r[NR] = $2 / 1024; n = NR }
    END {
      if (wall < 1) wall = 1
      for (i = 2; i <= n; i++) if (t[i] >= wall / 10) { x = t[i] * hours / wall; sx += x; sy += r[i]; sxx += x * x; sxy += x * r[i]; m++ }
      if (m < 2 || sxx * m == sx * sx) { print "n/a"; exit }
      printf "%.4f MB/game-hour (RSS %.1f to %.1f MB)", (m * sxy - sx * sy) / (m * sxx - sx * sx), r[2], r[n]
    }' "$dir/rss.txt")
  echo "seed $seed: exit $status after ${wall} s, $findings sanitizer report(s), RSS growth $growth"
  if [ "$status" != 0 ] || [ "$findings" != 0 ]; then failed=1; fi
done
echo "soak: outputs in $out"
exit $failed
