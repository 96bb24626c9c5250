#!/usr/bin/env bash
# "About" opens the About window as a second top-level window; while it is open the main
# window takes no clicks; Enter closes it, after which the main window works again. The
# About window is dragged and snapped by its own title label, and opens afresh each time.
#
# The main window's refusal is seen through what the clicks would have done: "Convert!"
# would fill the result pane and the close image would end the program. The X server
# hands the program its events in order, so once Enter has closed the About window the
# earlier clicks have been dealt with.
#
# Usage: about_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

ABOUT_NAME='^About Morvane$'
ABOUT_WIDTH=$((5460 / TWIPS_PER_PIXEL))
ABOUT_HEIGHT=$((2130 / TWIPS_PER_PIXEL))

open_about() {
  click_about
  ABOUT=$(find_window "$ABOUT_NAME") || fail "\"About\" opened no window named About Morvane"
  [ "$ABOUT" != "$MAIN" ] || fail "the About window is the main window"
  wait_until "$STEP_TIMEOUT" window_is_viewable "$ABOUT" || fail "the About window is not shown"
  read -r _ _ width height < <(window_geometry "$ABOUT")
  [ "$width x $height" = "$ABOUT_WIDTH x $ABOUT_HEIGHT" ] ||
    fail "the About window is $width x $height pixels, not $ABOUT_WIDTH x $ABOUT_HEIGHT"
}

close_about_with_enter() {
  xdotool key Return
  wait_until "$STEP_TIMEOUT" window_is_gone "$ABOUT_NAME" || fail "Enter did not close the About window"
  morvane_running || fail "the program ended while the About window was open or closing"
  window_is_viewable "$MAIN" || fail "the main window went away with the About window"
  wait_for_main_focus "the main window did not get the keyboard focus back"
}

# Is the screen point (x, y) inside the window?
covers() {
  local window=$1 px=$2 py=$3 wx wy ww wh
  read -r wx wy ww wh < <(window_geometry "$window")
  ((px >= wx && px < wx + ww && py >= wy && py < wy + wh))
}

# Clicks a control of the main window, making sure the About window does not cover it,
# so the click reaches the main window.
click_main_beside_about() {
  local left=$1 top=$2 width=$3 height=$4 mx my _
  read -r mx my _ < <(window_geometry "$MAIN")
  if covers "$ABOUT" $((mx + (left + width / 2) / TWIPS_PER_PIXEL)) $((my + (top + height / 2) / TWIPS_PER_PIXEL)); then
    fail "the About window covers the main window's control at $left,$top; the test cannot click it"
  fi
  click_control "$MAIN" "$left" "$top" "$width" "$height"
}

desktop_begin
# .cat "A^B" converts to .fxi 65 168 66.
printf 'A^B' >"$DESKTOP_WORK/clipboard.in"
printf 'A\302\250B' >"$DESKTOP_WORK/converted.expected"
printf 'z' >"$DESKTOP_WORK/typed.expected"
clipboard_put "$DESKTOP_WORK/clipboard.in"
start_morvane

open_about
expect_about_over_main "$ABOUT"
screenshot "$ABOUT" about-window
screenshot root screen-with-about-window

# Clicks on the main window while the About window is open: "Convert!" and the close image.
click_main_beside_about $((FRAME1_LEFT + 3840)) $((FRAME1_TOP + 240)) 1275 315
click_main_beside_about 7320 15 255 255
close_about_with_enter

# The result pane is still empty: a letter typed into it is all it holds.
click_result_pane
xdotool key z
copy_pane result
expect_clipboard "$DESKTOP_WORK/typed.expected" "the main window took a click while About was open"

# The main window takes clicks again.
click_convert
copy_pane result
expect_clipboard "$DESKTOP_WORK/converted.expected" "\"Convert!\" does nothing after About closed"

# The About window is dragged by its title and snaps to the screen's left edge.
open_about
read -r _ about_y _ < <(window_geometry "$ABOUT")
drag_title ABOUT_TITLE "$ABOUT" 5 "$about_y"
expect_geometry "$ABOUT" "0 $about_y $ABOUT_WIDTH $ABOUT_HEIGHT" "snapping the About window"
screenshot "$ABOUT" about-window-second-opening
close_about_with_enter
note "PASS: About window"
