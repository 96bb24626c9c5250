#!/usr/bin/env bash
# The roll-up image: one click leaves only the title row (285 twips, 19 pixels) with a
# black line closing the frame at y = 270 twips; the next brings back the full height
# (7590 twips, 506 pixels) with no line left there. Place and width do not change.
#
# Usage: roll_up_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

desktop_begin
start_morvane
read -r x y width height < <(window_geometry "$MAIN")
full_height=$((MAIN_HEIGHT_TWIPS / TWIPS_PER_PIXEL))
small_height=$((285 / TWIPS_PER_PIXEL))
[ "$height" -eq "$full_height" ] || fail "the window starts $height pixels high"

# y = 270 twips is the row under the title strip; the middle of the window's width is
# clear of the frame border.
line_x=$((width / 2))
line_y=$((270 / TWIPS_PER_PIXEL))
background=161,201,161
black=0,0,0

click_window_size
expect_geometry "$MAIN" "$x $y $width $small_height" "rolling up"
wait_until "$STEP_TIMEOUT" pixel_is "$line_x" "$line_y" "$black" ||
  fail "no black line closes the rolled-up frame (pixel $(pixel "$line_x" "$line_y"))"
screenshot "$MAIN" main-window-rolled-up

click_window_size
expect_geometry "$MAIN" "$x $y $width $full_height" "rolling out"
wait_until "$STEP_TIMEOUT" pixel_is "$line_x" "$line_y" "$background" ||
  fail "the line is left in the full window (pixel $(pixel "$line_x" "$line_y"))"
screenshot "$MAIN" main-window-rolled-out

click_window_size
expect_geometry "$MAIN" "$x $y $width $small_height" "rolling up a second time"
note "PASS: roll up and out"
