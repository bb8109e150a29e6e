# Sourced by the scripts here: a newcomer's first minute through the display, as the
# real first launch shows it.

# needs TOOL...: skips the test (exit 77) when one of the tools is missing.
needs() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "Skipped: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
  done
}

# A folder of the test's own in $work; the game started with its id in $pid is ended and
# the folder removed however the script ends.
begin_work() {
  work=$(mktemp -d)
  pid=
  trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

# Waits until the log FILE has a line with TEXT (two minutes at most: a slow build loads slowly).
wait_for_log() {
  tries=0
  until grep -qs "$2" "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 1200 ] || { echo "the log never said $2"; exit 1; }
    sleep 0.1
  done
}

# play_first_run LOG: once the menu has started (so the LOG says), closes the controls the
# first launch opens and presses Play; once the game's scene has started (its cash is in
# the LOG), Start and "Let's go"; then plays a few seconds.
play_first_run() {
  wait_for_log "$1" "Start Called"
  sleep 1
  xdotool mousemove 640 360 key Escape  # the controls
  sleep 1
  xdotool mousemove 640 310 click 1     # Play
  wait_for_log "$1" playerTotalCsh
  sleep 1
  xdotool mousemove 640 420 click 1     # Start
  sleep 1
  xdotool mousemove 640 460 click 1     # Let's go
  sleep 3
}

# The game's process behind the window, which the desktop ends at log-out.
end_session() { kill -TERM "$(xdotool getwindowpid "$1")"; }
