#!/usr/bin/env bash
# Installs the Debian packages Dustline builds and tests with.
# As root it runs apt-get; otherwise it prints the line to run and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  googletest libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev librecast-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl libstb-dev
  libsdl2-dev libgl-dev libepoxy-dev libimgui-dev libtinygltf-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core xdotool x11-xkb-utils strace
  clang-19 libclang-rt-19-dev libfuzzer-19-dev faketime
)
# Tools a script asks for on top (scripts/bench-peer.sh: godot3-server).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Dustline needs these Debian packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
$line
