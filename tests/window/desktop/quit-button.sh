#!/bin/sh
# The main menu's Quit, clicked with the real mouse, ends the game as closing the window
# does: the process ends by itself, with exit status 0.
#
#   quit-button.sh DUSTLINE     (on a display of its own: xvfb-run)
set -eu
. "$(dirname "$0")/newcomer.sh"
game=$1
needs xdotool
begin_work
echo 'store-set int "dl.window.helpShown" 1' >"$work/seen.scn"  # no help over the menu
"$game" --headless --data-dir "$work/data" --scenario "$work/seen.scn"
"$game" --data-dir "$work/data" --seed 1 &
pid=$!
xdotool search --sync --onlyvisible --class dustline >/dev/null
wait_for_log "$work/data/dustline.log" "Start Called"  # the menu has started
sleep 1
xdotool mousemove 640 630 click 1  # Quit, under Settings
tries=0
while kill -0 "$pid" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "the game was still running 10 s after Quit"; exit 1; }
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "Quit ended the game with status $status"; exit 1; }
grep -q "Quit pressed" "$work/data/dustline.log" || { echo "the click did not reach Quit"; exit 1; }
echo "Quit on the main menu ended the game with status 0"
