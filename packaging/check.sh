#!/usr/bin/env bash
# Checks the package as Debian's tools see it: builds the .deb from BUILD_DIR (default
# build), keeps it under 10 MB, sees that it depends on libgl1, runs lintian --pedantic
# (no error, no warning), hardening-check on the packaged binary, appstreamcli on the
# metainfo and desktop-file-validate on the desktop entry, and builds the game twice more
# from scratch in two other folders to see that both give the same bytes.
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

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | grep -Eq '(^|, )libgl1( |,|$)' || { echo "Depends does not name libgl1"; exit 1; }

echo "== lintian --pedantic =="
lintian --pedantic --fail-on error,warning "$deb"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== hardening-check =="
# Control-flow protection (-fcf-protection) marks a binary only when every object linked
# into it is marked. Where this system's own start files or static libraries are not
# (Debian 12's C library start files and its static Dear ImGui are not), forcing the mark
# with -z ibt -z shstk would be false; the check then skips that one item, having seen
# that every object of ours is marked.
marks() { readelf -n "$1" 2>/dev/null | grep -q "x86 feature: IBT, SHSTK"; }
all_marked() {  # every member of a static library
  [ "$(readelf -n "$1" | grep -c "x86 feature: IBT, SHSTK")" -eq "$(ar t "$1" | wc -l)" ]
}
probe=$(mktemp -d)
echo 'int main() { return 0; }' >"$probe/probe.cpp"
c++ -fcf-protection -pie -o "$probe/probe" "$probe/probe.cpp"
if marks "$probe/probe" && all_marked /usr/lib/x86_64-linux-gnu/libimgui.a; then
  hardening-check "$unpacked/usr/games/dustline"
else
  unmarked=0
  while IFS= read -r object; do
    marks "$object" || { echo "not marked for control-flow protection: $object"; unmarked=1; }
  done < <(find "$build/src" -name '*.o')
  [ "$unmarked" -eq 0 ] || exit 1
  echo "every object of ours is marked for control-flow protection; this system's start files" \
    "or its static Dear ImGui are not, so the linked binary cannot be"
  hardening-check --nocfprotection "$unpacked/usr/games/dustline"
fi
rm -rf "$probe"
echo "== appstreamcli validate --no-net --strict =="
appstreamcli validate --no-net --strict "$unpacked"/usr/share/metainfo/*.metainfo.xml
echo "== desktop-file-validate =="
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop

echo "== two builds in different folders =="
# From a copy of the last commit, so that work going on in the tree cannot change the
# sources between the two builds.
source=$(mktemp -d /tmp/dustline-repro-src.XXXXXX)
one=$(mktemp -d /tmp/dustline-repro-a.XXXXXX) two=$(mktemp -d /tmp/dustline-repro-bb.XXXXXX)
trap 'rm -rf "$unpacked" "$source" "$one" "$two"' EXIT
git archive HEAD | tar -x -C "$source"
for dir in "$one" "$two"; do
  CCACHE_DISABLE=1 cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSTLINE_WERROR=ON \
    -DDUSTLINE_BENCH=OFF >/dev/null
  CCACHE_DISABLE=1 cmake --build "$dir" -j "$(nproc)" --target dustline >/dev/null
done
cmp "$one/src/dustline" "$two/src/dustline"
echo "both builds give the same binary ($(sha256sum <"$one/src/dustline" | cut -c1-16))"
echo "package checks passed"
