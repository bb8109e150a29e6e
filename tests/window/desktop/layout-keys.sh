#!/bin/sh
# A player on a French keyboard: with the display's layout set to LAYOUT (fr), the key at
# W's place (X keycode 25) types KEY (z). Holding that real key walks the player forward,
# as W does on a US keyboard; the window's own recording of the run says so, and it
# replays headless to the same place.
#
#   layout-keys.sh DUSTLINE SCENE [LAYOUT KEY]     (on a display of its own: xvfb-run)
#
# Skipped (exit 77) when a tool is missing or the display does not take the layout.
set -eu
game=$1 scene=$2 layout=${3:-fr} key=${4:-z}
for tool in setxkbmap xkbcomp xdotool; do
  command -v "$tool" >/dev/null || { echo "Skipped: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done
setxkbmap "$layout"
if ! xkbcomp -xkb "$DISPLAY" - 2>/dev/null | sed -n '/key <AD02>/,/};/p' | grep -q "\[ *$key,"; then
  echo "Skipped: setxkbmap $layout does not take effect on this display (keycode 25 does not give $key)"
  exit 77
fi

work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
echo 'store-set int "dl.window.helpShown" 1' >"$work/seen.scn"  # no help over the first frame
"$game" --headless --data-dir "$work/data" --scenario "$work/seen.scn"
"$game" --data-dir "$work/data" --seed 1 --scene-file "$scene" --record "$work/walk.scn" &
pid=$!
xdotool search --sync --onlyvisible --class dustline >/dev/null
sleep 2  # the scene's first frames
xdotool mousemove 640 360 keydown "$key"
sleep 2
xdotool keyup "$key"
sleep 0.5
kill -TERM "$pid"
wait "$pid"
pid=

grep -q '^input "Vertical" 1$' "$work/walk.scn" || { echo "the key at W's place did not walk"; exit 1; }
# The player starts at the origin facing +z.
end=$(sed -n 's/^expect-position "\/Player" [^ ]* [^ ]* \([^ ]*\) .*/\1/p' "$work/walk.scn")
awk -v z="$end" 'BEGIN { exit !(z > 2) }' || { echo "the player ended at z $end, not ahead"; exit 1; }
"$game" --headless --scenario "$work/walk.scn"
echo "the key at W's place on the $layout layout walked the player $end m forward"
