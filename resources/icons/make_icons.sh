#!/usr/bin/env bash
# Renders the program icon (../morvane_icon.xpm, 32 x 32) in the sizes a desktop's icon
# theme, the window and Windows ask for, 16 to 256. The results are kept in the
# repository, so building needs no image tools; run this again (ImageMagick's convert)
# after changing the XPM.
set -euo pipefail
cd "$(dirname "$0")"
source=../morvane_icon.xpm

convert "$source" -strip morvane_32.png
# Whole multiples keep the drawn pixels sharp; 48 and 24 are averaged from a multiple,
# 16 from the drawing itself.
for factor in 2 4 8; do
  convert "$source" -filter point -resize $((factor * 100))% -strip morvane_$((factor * 32)).png
done
convert "$source" -filter point -resize 300% -filter box -resize 50% -strip morvane_48.png
convert "$source" -filter point -resize 300% -filter box -resize 25% -strip morvane_24.png
convert "$source" -filter box -resize 50% -strip morvane_16.png
convert morvane_16.png morvane_24.png morvane_32.png morvane_48.png morvane_64.png \
  morvane_128.png morvane_256.png morvane.ico
