#!/usr/bin/env bash
# Renders the program icon in the sizes a desktop's icon theme, the window and Windows ask
# for, 16 to 256: 32 and 16 from the pixel drawing ../morvane_icon.xpm (32 x 32; 16
# averaged from it, two pixels to one), 24 and 48 up from the drawing morvane.svg
# (rsvg-convert: three pixels of 32 to two of 24 smear the pixel drawing's outlines), and
# morvane.ico of them all. The results are kept in the repository, so building needs no
# image tools; run this again after changing a drawing (the test icons_render checks that
# the files are what it makes).
#   make_icons.sh [FOLDER]   (into FOLDER instead of here)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
mkdir -p "$out"
cd "$out"
xpm=$here/../morvane_icon.xpm

convert "$xpm" -strip morvane_32.png
convert "$xpm" -filter box -resize 50% -strip morvane_16.png
for size in 24 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/morvane.svg" -o morvane_$size.png
  # ImageMagick writes the same PNG chunks for every size.
  convert morvane_$size.png -strip morvane_$size.png
done
convert morvane_16.png morvane_24.png morvane_32.png morvane_48.png morvane_64.png \
  morvane_128.png morvane_256.png morvane.ico
