#!/bin/sh
# Looking with the real mouse turns by the counts moved, whatever the frame rate: at 30
# and with no frame cap, a move sent at once after P resumes the game (among the same
# frame's events, with the pointer last seen at the window's edge), small steps, and moves
# larger than the window all reach the look axis in full, so the window's own recording
# of the run adds up to the counts sent.
#
#   mouse-look.sh DUSTLINE SCENE     (on a display of its own: xvfb-run)
set -eu
. "$(dirname "$0")/newcomer.sh"
game=$1 scene=$2
needs xdotool
begin_work

# look CAP: plays the moves at the frame cap CAP (0: none) and prints the look axis's sum.
look() {
  rm -rf "$work/data"
  printf 'store-set int "dl.window.helpShown" 1\nstore-set int "IstTimeStart" 1\nstore-set int "dl.settings.frameCap" %s\n' \
    "$1" >"$work/set.scn"
  "$game" --headless --data-dir "$work/data" --scenario "$work/set.scn"
  "$game" --data-dir "$work/data" --seed 1 --scene-file "$scene" --record "$work/look.scn" &
  pid=$!
  xdotool search --sync --onlyvisible --class dustline >/dev/null
  wait_for_log "$work/data/dustline.log" playerTotalCsh  # the scene has started
  sleep 2
  xdotool mousemove 640 360 key Return  # "Let's go"
  sleep 1
  xdotool click 1
  sleep 0.5
  xdotool mousemove_relative -- 2000 0  # the pointer, had it moved, would stand at the edge
  sleep 0.5
  for i in 1 2 3; do
    xdotool key p
    sleep 0.7
    xdotool key p mousemove_relative -- 300 0  # the move right after resuming
    sleep 0.5
  done
  for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- 5 0; done
  sleep 0.3
  xdotool mousemove_relative -- 3000 0
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid"
  pid=
  sed -n 's/^input "Mouse X" //p' "$work/look.scn" | awk '{ s += $1 } END { printf "%.1f", s }'
}

# 2000 + 3 × 300 + 10 × 5 + 3000 counts at the usual sensitivity (0.08 a count)
expected=476
for cap in 30 0; do
  got=$(look "$cap")
  awk -v g="$got" -v e="$expected" 'BEGIN { exit !(g > e - 0.5 && g < e + 0.5) }' ||
    { echo "at frame cap $cap the look axis added up to $got, not $expected"; exit 1; }
  echo "at frame cap $cap the look axis added up to $got"
done
