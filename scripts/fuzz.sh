#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ with clang-19 (libFuzzer with the address and
# undefined-behaviour sanitizers) and runs each on a corpus seeded from assets/,
# scenarios/ and fuzz/seeds/.
#   bash scripts/fuzz.sh [TARGET...]       each target for FUZZ_SECONDS (default 300) seconds
#   bash scripts/fuzz.sh --ci [TARGET...]  each target for a fixed number of runs, at most 20 s (CI)
# Any finding fails the script; the input that caused it is kept in build-fuzz/findings/.
# Each target's coverage is printed as it stood on its seeds and at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
ci=0
if [ "${1:-}" = "--ci" ]; then ci=1; shift; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene_loader fuzz_scenario fuzz_settings fuzz_ad_record fuzz_notifications fuzz_profile fuzz_navmesh_cache)

bash scripts/install-deps.sh
build=${DUSTLINE_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-19 CXX=clang++-19 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTLINE_WERROR=ON \
  -DDUSTLINE_FUZZ=ON -DDUSTLINE_BENCH=OFF ${DUSTLINE_CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "${DUSTLINE_JOBS:-$(nproc)}" --target dustline_fuzz dustline

# Seeds: the files each target reads in the game.
seeds() {
  case $1 in
    fuzz_scene_loader) find assets/scenes assets/resources -name '*.json' ;;
    fuzz_scenario) find scenarios fuzz/seeds/scenario -name '*.scn' ;;
    fuzz_settings) find assets/resources -name 'BrambleSettings*.json' ;;
    fuzz_ad_record) find fuzz/seeds/ad_record -type f ;;
    fuzz_notifications) find fuzz/seeds/notifications -type f ;;
    fuzz_profile) find fuzz/seeds/profile -type f ;;
    fuzz_navmesh_cache) find fuzz/seeds/navmesh_cache -type f ;;
  esac
}

# Runs in CI: enough to reach well past the seeds, few enough to take seconds each.
runs() {
  case $1 in
    fuzz_scene_loader | fuzz_settings) echo 3000 ;;
    fuzz_scenario) echo 2000 ;;
    fuzz_notifications | fuzz_navmesh_cache) echo 10000 ;;
    *) echo 20000 ;;
  esac
}

# Longest input: whole scene files for the loader, a page for the rest.
max_len() {
  case $1 in
    fuzz_scene_loader) echo 131072 ;;
    fuzz_scenario) echo 1024 ;;
    *) echo 8192 ;;
  esac
}

mkdir -p "$build/findings"
# Without the fake stacks that catch use after return, which make every thrown
# refusal (the targets' daily bread) a hundred times slower.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds "$target" | while read -r seed; do cp "$seed" "$corpus/seed-$(echo "$seed" | tr '/' '_')"; done
  if [ $ci -eq 1 ]; then
    limit=(-runs="$(runs "$target")" -max_total_time=20)
  else
    limit=(-max_total_time="${FUZZ_SECONDS:-300}")
  fi
  echo "== $target (${limit[*]}) =="
  status=0
  "$build/fuzz/$target" "${limit[@]}" -timeout=20 -rss_limit_mb=4096 -max_len="$(max_len "$target")" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 "$corpus" >"$build/$target.log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    tail -n 60 "$build/$target.log"
    echo "$target found a fault (status $status); its input is in $build/findings/" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_runs|stat::peak_rss_mb)|^Done' "$build/$target.log" || true
  seeded=$(grep -m1 -oE 'INITED cov: [0-9]+' "$build/$target.log" | grep -oE '[0-9]+$' || echo 0)
  reached=$(grep -oE '(DONE|pulse|NEW|REDUCE) +cov: [0-9]+' "$build/$target.log" | tail -n 1 | grep -oE '[0-9]+$' || echo "$seeded")
  echo "coverage $target: $seeded on the seeds, $reached at the end (+$((reached - seeded)))"
done
