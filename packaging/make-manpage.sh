#!/usr/bin/env bash
# Writes the manual page dustline.6 from the game's own texts: the options as
# `dustline --help` gives them, the description as the README's first paragraph, the
# date and version as the changelog's newest entry. The page is committed beside the
# code; the test packaging/manpage runs this again and fails when they differ.
#
#   bash packaging/make-manpage.sh BUILD/src/dustline > packaging/dustline.6
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
readme=$here/../README.md

roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^'/\\\\\&'/" -e 's/^\./\\\&./'; }

# The changelog's trailer line: " -- Name <mail>  Sun, 03 Jan 2027 12:00:00 +0000".
date=$(grep -m1 '^ -- ' "$here/changelog" | sed -E 's/.*, ([0-9]+) ([A-Za-z]+) ([0-9]{4}) .*/\1 \2 \3/')
version=$(head -1 "$here/changelog" | sed -E 's/^[^(]*\(([^)]*)\).*/\1/')
description=$(awk 'NR > 2 && /^$/ { exit } NR > 2 { print }' "$readme" | tr '\n' ' ' | sed 's/ $//')

cat <<PAGE
.\\" Made by packaging/make-manpage.sh from dustline --help and the README; do not edit.
.TH DUSTLINE 6 "$date" "dustline $version" "Games"
.SH NAME
dustline \\- first\\-person survival and driving game
.SH SYNOPSIS
.B dustline
[\\fIOPTIONS\\fR]
.br
.B dustline \\-\\-headless \\-\\-scenario
\\fIFILE\\fR [\\fIOPTIONS\\fR]
.SH DESCRIPTION
$(printf '%s\n' "$description" | roff)
.PP
With no option the game opens its window at the main menu. Without a display (neither
DISPLAY nor WAYLAND_DISPLAY) it says so and exits with status 2, unless \\fB\\-\\-headless\\fR
plays a scenario script without a window.
.SH OPTIONS
PAGE

# CLI11 prints "  --name ARG   Description", the description on the next line when the
# name is long.
"$binary" --help | awk '
  /^  -/ {
    line = substr($0, 3)
    split(line, parts, /   +/)
    name = parts[1]; text = substr(line, length(name) + 1); sub(/^ +/, "", text)
    pending = (text == "") ? name : ""
    if (text != "") { print ".TP"; print name; print text }
    next
  }
  pending != "" && /^ +[^ ]/ { sub(/^ +/, ""); print ".TP"; print pending; print; pending = "" }
' | while IFS= read -r line; do
  if [ "$line" = ".TP" ]; then echo .TP; read -r name; read -r text
    printf '.B %s\n%s\n' "$(printf '%s' "$name" | roff)" "$(printf '%s' "$text" | roff)"
  fi
done

cat <<'PAGE'
.SH FILES
.TP
.I $XDG_DATA_HOME/dustline/progress.db
The saved progress and the settings (keys beginning dl.settings.), else under
~/.local/share/dustline/, or in the folder \fB\-\-data\-dir\fR names.
.TP
.I $XDG_CACHE_HOME/dustline/
Navigation meshes and pictures the game can make again, else under ~/.cache/dustline/.
.TP
.I /usr/share/games/dustline/assets/
The scenes, models, sounds and pictures of the game.
.SH PUBLISHER SERVICES
The game ships with no address for the publisher's in\-house ad service: each request
fails at once inside the game, is logged, and nothing is looked up or sent. A player who
has an address gives it with \fB\-\-services\-url\fR \fIURL\fR, which keeps it in the
settings for later runs; \fB\-\-services\-url ""\fR forgets it, as does
\fB\-\-reset\-settings\fR or the Reset button of the settings panel.
.SH ENVIRONMENT
.TP
.B SDL_VIDEODRIVER
offscreen or dummy draws the window where nobody sees it; the game uses those only when
asked so.
.TP
.B XDG_DATA_HOME, XDG_CACHE_HOME
Where the saved progress and the cache go (absolute paths only).
.SH EXIT STATUS
0 when the game or a scenario ends well, and for \fB\-\-help\fR and \fB\-\-version\fR;
1 when a scenario's check fails; 2 for a usage error, a missing display or a file that
cannot be read.
PAGE
