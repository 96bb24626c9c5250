#!/usr/bin/env bash
# Renders the program icon (../morvane_icon.xpm, 32 x 32) in the sizes a desktop's icon
# theme and Windows ask for. The results are kept in the repository, so building needs no
# image tools; run this again (ImageMagick's convert) after changing the XPM.
set -euo pipefail
cd "$(dirname "$0")"
source=../morvane_icon.xpm

convert "$source" -strip morvane_32.png
# Whole multiples keep the drawn pixels sharp; 48 and 16 are averaged from a multiple.
convert "$source" -filter point -resize 200% -strip morvane_64.png
convert "$source" -filter point -resize 400% -strip morvane_128.png
convert "$source" -filter point -resize 800% -strip morvane_256.png
convert "$source" -filter point -resize 300% -filter box -resize 50% -strip morvane_48.png
convert "$source" -filter box -resize 50% -strip morvane_16.png
convert morvane_16.png morvane_32.png morvane_48.png morvane_64.png morvane.ico
