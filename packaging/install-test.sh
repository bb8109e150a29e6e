#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays a scenario with the installed game, from
# another folder, so the installed layout and the game's own asset lookup are both exercised.
set -euo pipefail
build=$1 scenario=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in games/dustline share/games/dustline/assets/scenes/build.json \
         share/applications/org.dustline.Dustline.desktop share/metainfo/org.dustline.Dustline.metainfo.xml \
         share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/org.dustline.Dustline.png \
         share/icons/hicolor/scalable/apps/org.dustline.Dustline.svg \
         share/man/man6/dustline.6.gz share/doc/dustline/copyright share/doc/dustline/changelog.gz; do
  [ -e "$prefix/$f" ] || { echo "missing from the install: $f"; exit 1; }
done
grep -qx 'Exec=dustline' "$prefix/share/applications/org.dustline.Dustline.desktop"
"$prefix/games/dustline" --version | grep -qE '^dustline [0-9]+\.[0-9]+\.[0-9]+$'
cd "$prefix"
"$prefix/games/dustline" --headless --memory-store --seed 1 --scenario "$scenario"
echo "installed game played $scenario"
