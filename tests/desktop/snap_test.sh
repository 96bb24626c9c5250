#!/usr/bin/env bash
# Dragging the main window by its title label: an edge dropped within 150 twips (10
# pixels) of the matching screen edge snaps onto it; at 150 twips it stays; with a
# modifier key held, or dragged with the right button, nothing snaps.
#
# Usage: snap_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

desktop_begin
start_morvane

read -r _ _ width height < <(window_geometry "$MAIN")
[ "$width x $height" = "$((MAIN_WIDTH_TWIPS / TWIPS_PER_PIXEL)) x $((MAIN_HEIGHT_TWIPS / TWIPS_PER_PIXEL))" ] ||
  fail "the main window is $width x $height pixels"
right=$((SCREEN_WIDTH - width))
bottom=$((SCREEN_HEIGHT - height))
mid_x=$((right / 2))
mid_y=$((bottom / 2))

# Each case: where the drag drops the window (x y), the modifier held (- for none), the
# button, and where the window must end (x y).
cases=(
  "5 $mid_y                - 1  0 $mid_y            left edge snaps"
  "9 $mid_y                - 1  0 $mid_y            left edge 135 twips away snaps"
  "10 $mid_y               - 1  10 $mid_y           left edge 150 twips away stays"
  "$mid_x 5                - 1  $mid_x 0            top edge snaps"
  "$((right - 5)) $mid_y   - 1  $right $mid_y       right edge snaps"
  "$mid_x $((bottom - 5))  - 1  $mid_x $bottom      bottom edge snaps"
  "4 6                     - 1  0 0                 corner snaps both ways"
  "5 $mid_y                shift 1  5 $mid_y        no snap with Shift at the left"
  "$mid_x 5                shift 1  $mid_x 5        no snap with Shift at the top"
  "$((right - 5)) $mid_y   shift 1  $((right - 5)) $mid_y   no snap with Shift at the right"
  "$mid_x $((bottom - 5))  shift 1  $mid_x $((bottom - 5))  no snap with Shift at the bottom"
  "5 $mid_y                ctrl 1  5 $mid_y         no snap with Ctrl"
  "200 200                 - 1  200 200             plain drag follows the pointer"
  "5 $mid_y                - 3  200 200             the right button does not drag"
)

for case in "${cases[@]}"; do
  read -r x y modifier button want_x want_y what <<<"$case"
  [ "$modifier" = - ] && modifier=''
  drag_title MAIN_TITLE "$MAIN" "$x" "$y" "$modifier" "$button"
  expect_geometry "$MAIN" "$want_x $want_y $width $height" "$what"
  expect_geometry_stays "$MAIN" "$want_x $want_y $width $height" "$what"
  note "ok: $what"
done

screenshot "$MAIN" main-window-after-drags
note "PASS: edge snapping"
