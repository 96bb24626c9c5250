#!/usr/bin/env bash
# The main window driven by keys alone on a real desktop: openbox's own keyboard move
# (Alt+Space, Move, arrow keys, Return) moves it; Tab shows the focus frame on each
# button in turn and Return presses it; the program then rolls up, pins and closes by
# its keys where the window manager left it.
#
# Usage: keyboard_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

# openbox moves a window this many pixels for each arrow key.
KEY_STEP=8

# The window openbox puts the program's window in.
frame_of() {
  xwininfo -id "$1" -tree | awk '/Parent window id:/ { print $4 }'
}

# A shown top-level window that is neither the frame $1 nor one of openbox's 1x1
# helpers nor the program's: openbox's menu.
menu_shown() {
  local window
  for window in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
    [ "$((window))" -eq "$(($1))" ] && continue
    window_is_viewable "$window" || continue
    xwininfo -id "$window" | grep -q -- '-geometry 1x1+' && continue
    xprop -id "$window" WM_CLASS | grep -q morvane && continue
    return 0
  done
  return 1
}

menu_closed() { ! menu_shown "$1"; }

pixel_is_not() { ! pixel_is "$@"; }

# A point on the focus frame of the button at (left, top, width, height) in twips inside
# Frame1: its left side, which is the frame's inset and width from the edge, half-way down.
focus_frame_point() {
  echo $(((FRAME1_LEFT + $1) / TWIPS_PER_PIXEL + 2)) $(((FRAME1_TOP + $2 + $4 / 2) / TWIPS_PER_PIXEL))
}
FOCUS_FRAME=0,0,192  # the title strip's blue

morvane_ended() { ! morvane_running; }

desktop_begin
start_morvane
frame=$(frame_of "$MAIN")
read -r x y width height < <(window_geometry "$MAIN")

# openbox's window menu, then its Move entry (its key is M); the menu holds the keyboard,
# so the next key waits for it.
xdotool key alt+space
wait_until "$STEP_TIMEOUT" menu_shown "$frame" || fail "openbox's window menu did not open"
xdotool key m
wait_until "$STEP_TIMEOUT" menu_closed "$frame" ||
  fail "openbox's window menu did not close"
xdotool key Right Right Right Down
moved_x=$((x + 3 * KEY_STEP))
moved_y=$((y + KEY_STEP))
expect_geometry "$MAIN" "$moved_x $moved_y $width $height" "moving with openbox's keys"
xdotool key Return
expect_geometry_stays "$MAIN" "$moved_x $moved_y $width $height" "after the move"
screenshot "$MAIN" main-window-moved-by-keys

# Tab goes from the source pane through the result pane and the list to "Convert!",
# whose focus frame then shows; Return on "About" opens the About window, Escape closes it.
read -r convert_x convert_y < <(focus_frame_point 3840 240 1275 315)
read -r about_x about_y < <(focus_frame_point 6240 240 975 315)
pixel_is_not "$convert_x" "$convert_y" "$FOCUS_FRAME" || fail "\"Convert!\" shows a focus frame unfocused"
xdotool key Tab Tab Tab
wait_until "$STEP_TIMEOUT" pixel_is "$convert_x" "$convert_y" "$FOCUS_FRAME" ||
  fail "no focus frame on \"Convert!\" after three Tabs (pixel $(pixel "$convert_x" "$convert_y"))"
screenshot "$MAIN" main-window-convert-focused
xdotool key Tab
wait_until "$STEP_TIMEOUT" pixel_is "$about_x" "$about_y" "$FOCUS_FRAME" ||
  fail "no focus frame on \"About\" after a fourth Tab (pixel $(pixel "$about_x" "$about_y"))"
pixel_is_not "$convert_x" "$convert_y" "$FOCUS_FRAME" || fail "\"Convert!\" kept its focus frame"
xdotool key Return
find_window '^About Morvane$' >/dev/null || fail "Return on \"About\" opened no About window"
xdotool key Escape
wait_until "$STEP_TIMEOUT" window_is_gone '^About Morvane$' || fail "Escape did not close the About window"

# The program's own keys work where openbox left the window.
xdotool key F11
expect_geometry "$MAIN" "$moved_x $moved_y $width $((285 / TWIPS_PER_PIXEL))" "rolling up with F11"
xdotool key F11
expect_geometry "$MAIN" "$moved_x $moved_y $width $height" "rolling out with F11"
xdotool key ctrl+t
wait_until "$STEP_TIMEOUT" stays_on_top || fail "Ctrl+T did not keep the window on top"
xdotool key ctrl+t
wait_until "$STEP_TIMEOUT" stacks_normally ||
  fail "Ctrl+T again did not let the window stack normally"
xdotool key ctrl+w
wait_until "$STEP_TIMEOUT" morvane_ended || fail "Ctrl+W did not close the program"
note "PASS: keyboard"
