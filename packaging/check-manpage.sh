#!/usr/bin/env bash
# The committed manual page is the one make-manpage.sh makes from the built game's --help.
set -euo pipefail
binary=$1
here=$(dirname "$0")
if ! diff -u "$here/dustline.6" <(bash "$here/make-manpage.sh" "$binary"); then
  echo "packaging/dustline.6 differs from what --help and the README give: run" >&2
  echo "  bash packaging/make-manpage.sh build/src/dustline > packaging/dustline.6" >&2
  exit 1
fi
