#!/bin/sh
# The desktop ending the session sends the running game SIGTERM: the game ends as when the
# player quits, exit status 0, having saved what quitting saves (the gauges as they
# show). The saved tank here is fuller than the gauge holds: the gauge shows it full,
# and only the save on quitting writes that back.
#
#   sigterm-saves.sh DUSTLINE SCENE     (on a display of its own: xvfb-run)
set -eu
. "$(dirname "$0")/newcomer.sh"
game=$1 scene=$2
needs xdotool
begin_work
cat >"$work/saved.scn" <<'EOF'
store-set int "dl.window.helpShown" 1
store-set int "IstTimeStart" 1
store-set float "gasolineAmount" 1.5
EOF
"$game" --headless --data-dir "$work/data" --scenario "$work/saved.scn"
"$game" --data-dir "$work/data" --seed 1 --scene-file "$scene" &
pid=$!
xdotool search --sync --onlyvisible --class dustline >/dev/null
wait_for_log "$work/data/dustline.log" playerTotalCsh  # the scene has started
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "SIGTERM ended the game with status $status"; exit 1; }
echo 'expect-store float "gasolineAmount" 1' >"$work/check.scn"
"$game" --headless --data-dir "$work/data" --scenario "$work/check.scn"
echo "SIGTERM saved the progress as quitting does"
