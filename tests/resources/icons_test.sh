#!/usr/bin/env bash
# The program icons kept in resources/icons are what make_icons.sh makes of the drawings
# now: every size rendered afresh into an empty folder must match the kept PNG pixel for
# pixel (a small fuzz allows another librsvg's antialiasing), and morvane.ico must hold the
# kept PNGs, one per size. A drawing changed without rendering it again fails here.
#
# Usage: icons_test.sh ICONS_FOLDER WORK
set -euo pipefail
icons=$1 work=$2
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
for tool in rsvg-convert convert compare; do
  command -v "$tool" >/dev/null || fail "no $tool: ./dev installs the packages the tests need"
done

rm -rf "$work"
mkdir -p "$work"
bash "$icons/make_icons.sh" "$work/rendered"

# Pixels that differ by more than the fuzz, between images $1 and $2.
differing_pixels() {
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true
}

sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  kept=$icons/morvane_$size.png
  [ "$(identify -format '%wx%h' "$kept")" = "${size}x$size" ] || fail "morvane_$size.png is not $size px"
  differ=$(differing_pixels "$kept" "$work/rendered/morvane_$size.png")
  [ "$differ" = 0 ] || fail "morvane_$size.png is not what make_icons.sh renders ($differ pixels differ)"
done

frames=$(identify -format '%w\n' "$icons/morvane.ico")
[ "$(tr '\n' ' ' <<<"$frames")" = "${sizes[*]} " ] || fail "morvane.ico holds the sizes $(tr '\n' ' ' <<<"$frames")"
for index in "${!sizes[@]}"; do
  size=${sizes[index]}
  convert "$icons/morvane.ico[$index]" "$work/ico_$size.png"
  differ=$(differing_pixels "$icons/morvane_$size.png" "$work/ico_$size.png")
  [ "$differ" = 0 ] || fail "morvane.ico's $size px icon is not morvane_$size.png ($differ pixels differ)"
done
rm -rf "$work"
echo "PASS: the icons are the drawings' renders"
