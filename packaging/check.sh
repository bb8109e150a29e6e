#!/usr/bin/env bash
# Checks the package as Debian's tools see it: builds the .deb from BUILD_DIR (default
# build), runs lintian --pedantic (no error, no warning), hardening-check on the packaged
# binary, appstreamcli on the metainfo and desktop-file-validate on the desktop entry,
# keeps the package under 10 MB, and builds the game twice more from scratch in two
# other folders to see that both give the same bytes.
#
#   bash packaging/check.sh [BUILD_DIR]        (installs the tools it needs when missing)
#
# CI does not run it: the two reproducibility builds are whole builds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/install-deps.sh lintian devscripts appstream desktop-file-utils
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

echo "== the package =="
rm -f "$build"/dustline*.deb "$build"/dustline*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/dustline_*.deb)
size=$(stat -c %s "$deb")
echo "$deb: $size bytes"
[ "$size" -lt $((10 * 1024 * 1024)) ] || { echo "the package is 10 MB or more"; exit 1; }

echo "== lintian --pedantic =="
lintian --pedantic --fail-on error,warning "$deb"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== hardening-check =="
# Control-flow protection is asked for (-fcf-protection), but the linker marks the binary
# only when every object in it is marked, and Debian's static Dear ImGui is not; Debian 12's
# dpkg-buildflags does not ask for it either.
hardening-check --nocfprotection "$unpacked/usr/games/dustline"
echo "== appstreamcli validate --no-net --strict =="
appstreamcli validate --no-net --strict "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate =="
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop

echo "== two builds in different folders =="
one=$(mktemp -d /tmp/dustline-repro-a.XXXXXX) two=$(mktemp -d /tmp/dustline-repro-bb.XXXXXX)
trap 'rm -rf "$unpacked" "$one" "$two"' EXIT
for dir in "$one" "$two"; do
  CCACHE_DISABLE=1 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTLINE_WERROR=ON \
    -DDUSTLINE_BENCH=OFF >/dev/null
  CCACHE_DISABLE=1 cmake --build "$dir" -j "$(nproc)" --target dustline >/dev/null
done
cmp "$one/src/dustline" "$two/src/dustline"
echo "both builds give the same binary ($(sha256sum <"$one/src/dustline" | cut -c1-16))"
echo "package checks passed"
