#!/bin/sh
# A first run with the settings the game ships, as a newcomer plays it (the controls
# closed, Play, into the game), watched by strace: no internet socket is opened and
# nothing is connected to but the display. The publisher's address is not in the shipped
# settings, so no request leaves the machine.
#
#   network-silent.sh DUSTLINE [OPTION...]     (on a display of its own: xvfb-run)
set -eu
. "$(dirname "$0")/newcomer.sh"
game=$1
shift
needs strace xdotool
work=$(mktemp -d)
tracer=
trap '[ -z "$tracer" ] || kill "$tracer" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/home"
env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$work/home" \
  strace -f -qq -e trace=network,openat -o "$work/network.txt" "$game" "$@" &
tracer=$!
window=$(xdotool search --sync --onlyvisible --class dustline | head -n 1)
play_first_run "$work/home/.local/state/dustline/dustline.log"
end_session "$window"
wait "$tracer"
tracer=

internet=$(grep -E 'socket\((AF_INET|AF_INET6|AF_PACKET)' "$work/network.txt" || true)
[ -z "$internet" ] || { echo "internet sockets opened:"; echo "$internet"; exit 1; }
lookups=$(grep -E 'openat\(.*"/etc/(resolv\.conf|hosts|gai\.conf)"' "$work/network.txt" || true)
[ -z "$lookups" ] || { echo "host names looked up:"; echo "$lookups"; exit 1; }
others=$(grep 'connect(' "$work/network.txt" | grep -v -e 'sun_path=@\?"/tmp/.X11-unix/X' -e 'sun_path="/var/run/nscd/socket"' || true)
[ -z "$others" ] || { echo "connected to something other than the display:"; echo "$others"; exit 1; }
echo "no internet socket, no host name looked up, no connection but the display's and the name service's"
