#!/bin/sh
# A first run in the window on --memory-store, under a home of its own with no XDG
# folders set: the game, its GL driver and its libraries leave no file at all there.
#
#   memory-store-window.sh DUSTLINE     (on a display of its own: xvfb-run)
set -eu
. "$(dirname "$0")/newcomer.sh"
game=$1
needs xdotool
begin_work
mkdir "$work/home"
env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$work/home" \
  "$game" --memory-store --log 2>"$work/log.txt" &
pid=$!
window=$(xdotool search --sync --onlyvisible --class dustline | head -n 1)
play_first_run "$work/log.txt"
end_session "$window"
wait "$pid"
pid=
left=$(cd "$work/home" && find . -mindepth 1)
[ -z "$left" ] || { echo "the run left in its home:"; echo "$left"; exit 1; }
echo "the run on a memory store left nothing in its home"
