#!/usr/bin/env bash
# Draws the game's desktop icon (a dusk road running to the horizon) into packaging/dustline.png.
# Needs ImageMagick; the build only uses the committed picture.
set -euo pipefail
cd "$(dirname "$0")/.."
convert -size 256x256 gradient:'#f4a460-#7b3f61' \
  -fill '#3b2f2a' -draw 'rectangle 0,150 256,256' \
  -fill '#e8c07a' -draw 'circle 128,150 128,118' \
  -fill '#3b2f2a' -draw 'rectangle 0,150 256,256' \
  -fill '#555049' -draw 'polygon 100,150 156,150 236,256 20,256' \
  -fill '#f2e6c9' -draw 'polygon 126,160 130,160 134,190 122,190' \
  -fill '#f2e6c9' -draw 'polygon 121,205 135,205 140,240 116,240' \
  -strip packaging/dustline.png
