#!/usr/bin/env bash
# The program on a Wayland compositor: weston, nested on a private X server through its
# X11 back end, whose X window shows weston's output. The pointer is driven on that window.
#
# Usage: wayland_test.sh only-wayland   QT_QPA_PLATFORM=wayland and no DISPLAY: dragging
#                                       the title strip moves the main window and the
#                                       About window (the compositor moves them), and the
#                                       pin is disabled: a click on it changes nothing
#        wayland_test.sh both           DISPLAY and WAYLAND_DISPLAY, no QT_QPA_PLATFORM:
#                                       the program chooses Wayland under weston
#        wayland_test.sh x11-by-environment | x11-by-argument
#                                       the same with QT_QPA_PLATFORM=xcb, or -platform xcb
#                                       over QT_QPA_PLATFORM=wayland: the program takes X11
#        wayland_test.sh title-row      at an output scale of 2, rolling up and out leaves
#                                       no stale pixels in the title row
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

# At a scale of 2 the window needs a larger output, and that a larger screen.
OUTPUT_SCALE=1
if [ "${1:-}" = title-row ]; then
  OUTPUT_SCALE=2 SCREEN_WIDTH=1400 SCREEN_HEIGHT=1300
fi
source "$(dirname "$0")/desktop_lib.sh"

# weston's output inside the X screen, with room around it for the pointer to leave it: in
# logical pixels; on the X screen it takes its size times its scale in device pixels.
if [ "$OUTPUT_SCALE" = 1 ]; then
  OUTPUT_WIDTH=1024 OUTPUT_HEIGHT=768
else
  OUTPUT_WIDTH=600 OUTPUT_HEIGHT=600
fi
OUTSIDE_OUTPUT=($((SCREEN_WIDTH - 10)) $((SCREEN_HEIGHT - 14)))
BACKGROUND='#204060'

# The points pressed on the main window, in pixels from its corner: the title label, the
# pin and the roll-up image.
TITLE_POINT=(100 9)
PIN_POINT=(9 9)
ROLL_UP_POINT=$((7080 / TWIPS_PER_PIXEL + 8))

weston_running() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" ] && WESTON=$(weston_window) && [ -n "$WESTON" ]
}

weston_window() {
  xdotool search --onlyvisible --classname '^weston' 2>/dev/null | head -n 1
}

# Takes a picture of weston's output into $DESKTOP_WORK/$1.png.
shoot_output() {
  timeout 10 import -window "$WESTON" "$DESKTOP_WORK/$1.png"
}

# "x y w h" of what is drawn on weston's background: the windows, and the pointer where it
# is neither on a window nor parked in the top left corner. (weston draws the pointer into
# its output; parked there it is left out, and so is that corner of a window, which keeps
# the window's box as it is.)
drawn_box() {
  shoot_output drawn || return 1
  # A frame of background colour, so that a window in a corner is found as well.
  convert "$DESKTOP_WORK/drawn.png" -fill "$BACKGROUND" -draw "rectangle 0,0 $PARKED_POINTER" \
    -bordercolor "$BACKGROUND" -border 1 -format '%@' info: |
    awk -F'[x+]' '{ print $3 - 1, $4 - 1, $1, $2 }'
}

# The pointer's picture, from its point at (0, 0), fits inside this corner.
PARKED_POINTER=$((40 * OUTPUT_SCALE - 1)),$((40 * OUTPUT_SCALE - 1))

# Parks the pointer in the top left corner of the output and waits until weston shows it
# there (and so nowhere else).
park_pointer() {
  pointer_to 0 0
  wait_until "$STEP_TIMEOUT" pointer_parked || fail "weston does not show the pointer parked"
}

pointer_parked() {
  shoot_output corner &&
    [ "$(convert "$DESKTOP_WORK/corner.png" -crop "${PARKED_POINTER/,/x}+0+0" +repage \
      -fill white +opaque "$BACKGROUND" -fill black -opaque "$BACKGROUND" \
      -format '%[fx:maxima]' info:)" != 0 ]
}

output_shows_background() {
  shoot_output background &&
    [ "$(convert "$DESKTOP_WORK/background.png" -crop 1x1+$((OUTPUT_WIDTH * OUTPUT_SCALE - 1))+$((OUTPUT_HEIGHT * OUTPUT_SCALE - 1)) \
      -depth 8 -format '%[hex:p{0,0}]' info:)" = "${BACKGROUND#\#}" ]
}

start_weston() {
  WAYLAND_SOCKET=wayland-morvane
  cat >"$DESKTOP_WORK/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${BACKGROUND#\#}
panel-position=none
locking=false
animation=none
startup-animation=none
# No on-screen keyboard over the window when a pane takes the focus.
[input-method]
path=
EOF
  weston --backend=x11-backend.so --use-pixman --width=$OUTPUT_WIDTH --height=$OUTPUT_HEIGHT \
    --scale="$OUTPUT_SCALE" \
    --socket="$WAYLAND_SOCKET" --config="$DESKTOP_WORK/weston.ini" >"$DESKTOP_WORK/weston.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" weston_running || fail "weston did not start"
  # The X keyboard focus goes to weston's window once, for good: weston takes every X focus
  # change (the pointer's coming and going included, while no window has the focus) as its
  # seat losing and getting back the keyboard, and may then leave no client with it.
  xdotool windowfocus --sync "$WESTON" || fail "weston's window cannot take the X keyboard focus"
  # The desktop shell has drawn its background once weston's output shows it.
  wait_until "$STEP_TIMEOUT" output_shows_background || fail "weston shows no desktop"
}

# Whether what is drawn is the main window alone, in the size and at the place the test
# asks for (an arithmetic test on x, y, w, h); the pointer on the window is inside it.
window_satisfies() {
  local x y w h
  read -r x y w h < <(drawn_box) || return 1
  (($1))
}

expect_window() {
  local test=$1 what=$2
  wait_until "$STEP_TIMEOUT" window_satisfies "$test" ||
    fail "$what: drawn on the output: $(drawn_box) (x y w h), wanted $test"
  note "ok: $what ($(drawn_box))"
}

# weston's X11 back end follows the X pointer by its moves relative to the last X event,
# and takes its absolute place only when the pointer enters weston's window; so a place is
# reached by leaving the window and entering it there.
pointer_to() {
  xdotool mousemove "${OUTSIDE_OUTPUT[@]}" mousemove --window "$WESTON" "$1" "$2"
}

click_on_output() {
  pointer_to "$1" "$2"
  xdotool click 1
}

# Presses the left button at (x, y) on the output, the pointer coming in from outside it,
# and moves it by (dx, dy) until the rest of the arguments, a command, succeeds (drag_until).
move_on_output() { xdotool mousemove --window "$WESTON" "$1" "$2"; }
drag_on_output_until() {
  pointer_to "$1" "$2"
  drag_until move_on_output "$@"
}

# A move that keeps a window of this size at this place inside the output: right and down
# where there is room, else left and up.
room_for_move() {
  local x=$1 y=$2 w=$3 h=$4 dx=$5 dy=$6
  [ $((x + w + dx)) -le "$OUTPUT_WIDTH" ] || dx=$((-dx))
  [ $((y + h + dy)) -le "$OUTPUT_HEIGHT" ] || dy=$((-dy))
  echo "$dx" "$dy"
}

# "x y w h" of the pixels that differ between two pictures of the output ($DESKTOP_WORK/$1.png
# and $2.png), leaving out the rectangles given after them as "x0,y0 x1,y1", and the corner
# where the pointer is parked.
changed_box() {
  local before=$1 after=$2 rect draw=()
  shift 2
  set -- "0,0 $PARKED_POINTER" "$@"
  for rect in "$@"; do draw+=(-draw "rectangle $rect"); done
  convert "$DESKTOP_WORK/$before.png" "$DESKTOP_WORK/$after.png" -compose difference -composite \
    -fill black "${draw[@]}" -bordercolor black -border 1 -format '%@' info: |
    awk -F'[x+]' '{ print $3 - 1, $4 - 1, $1, $2 }'
}

# Whether the pixels changed since picture $1 (taken now as $2) make a box that satisfies
# an arithmetic test on x, y, w, h; the rest are the rectangles left out.
change_satisfies() {
  local before=$1 now=$2 test=$3 x y w h
  shift 3
  shoot_output "$now" || return 1
  read -r x y w h < <(changed_box "$before" "$now" "$@") || return 1
  (($test))
}

pin_picture() {
  shoot_output pin &&
    convert "$DESKTOP_WORK/pin.png" -crop "17x17+$(($1 + 1))+$(($2 + 1))" +repage \
      -depth 8 rgb:- | md5sum
}

# Another client puts the text on the clipboard; it serves it until one takes it over.
wayland_clipboard_put() {
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" wl-copy --foreground <"$1" >"$DESKTOP_WORK/wl-copy.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" wayland_clipboard_equals "$1" || fail "wl-copy did not take the clipboard"
}

wayland_clipboard_equals() {
  cmp -s <(WAYLAND_DISPLAY="$WAYLAND_SOCKET" timeout 5 wl-paste -n) "$1"
}

# The status line of the main window at (x, y) on the output shows nothing.
wayland_status_line_is_blank() {
  shoot_output status &&
    [ "$(convert "$DESKTOP_WORK/status.png" -crop "499x13+$(($1 + 3))+$(($2 + 490))" +repage \
      -format %k info:)" = 1 ]
}

# The source pane of the main window at (x, y) shows text on its first line: the pixels
# right of the caret, which blinks at the start, are not all white.
wayland_source_pane_shows_text() {
  shoot_output source &&
    [ "$(convert "$DESKTOP_WORK/source.png" -crop "100x14+$(($1 + 16))+$(($2 + 42))" +repage \
      -format %k info:)" -gt 1 ]
}

# The compositor offers the clipboard only to the focused window (weston focuses a new
# one): the source pane has the clipboard's text once the window has the focus, and the
# status line is blank again.
expect_clipboard_in_source_pane() {
  local wx=$1 wy=$2
  wait_until "$STEP_TIMEOUT" wayland_status_line_is_blank "$wx" "$wy" ||
    fail "the status line still says the clipboard is being read"
  wayland_source_pane_shows_text "$wx" "$wy" ||
    fail "the clipboard's text was not in the source pane at start"
  note "ok: the clipboard's text was in the source pane"
}

only_wayland() {
  note "program on Wayland only"
  printf 'Lbl 1\r\n' >"$DESKTOP_WORK/clipboard.txt"
  wayland_clipboard_put "$DESKTOP_WORK/clipboard.txt"
  park_pointer
  env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" QT_QPA_PLATFORM=wayland "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  expect_window "w == MAIN_W && h == MAIN_H" "the main window is shown"
  local wx wy _
  read -r wx wy _ < <(drawn_box)
  screenshot "$WESTON" wayland-main-window
  expect_clipboard_in_source_pane "$wx" "$wy"
  park_pointer

  local dx dy
  read -r dx dy < <(room_for_move "$wx" "$wy" "$MAIN_W" "$MAIN_H" 200 100)
  drag_on_output_until $((wx + TITLE_POINT[0])) $((wy + TITLE_POINT[1])) "$dx" "$dy" \
    window_satisfies "x == $((wx + dx)) && y == $((wy + dy)) && w == MAIN_W && h == MAIN_H" ||
    fail "dragging the title strip did not move the window: $(drawn_box)"
  wx=$((wx + dx)) wy=$((wy + dy))
  # The window stays where it was dropped.
  local i
  for i in 1 2 3 4 5 6 7 8; do
    window_satisfies "x == $wx && y == $wy && w == MAIN_W && h == MAIN_H" ||
      fail "the window moved after the drop: $(drawn_box), dropped at $wx $wy"
  done
  note "ok: the title strip dragged the window by $dx $dy"
  screenshot "$WESTON" wayland-main-window-moved

  # The pin: a click changes nothing. The roll-up image clicked next shows when the pin's
  # click has been handled, as the program handles clicks in turn.
  local pin_before
  pin_before=$(pin_picture "$wx" "$wy")
  click_on_output $((wx + PIN_POINT[0])) $((wy + PIN_POINT[1]))
  click_on_output $((wx + ROLL_UP_POINT)) $((wy + 9))
  park_pointer
  expect_window "x == $wx && y == $wy && w == MAIN_W && h == SMALL_H" "rolled up to the title row"
  [ "$(pin_picture "$wx" "$wy")" = "$pin_before" ] || fail "a click on the pin changed its picture"
  note "ok: the pin did not change"
  click_on_output $((wx + ROLL_UP_POINT)) $((wy + 9))
  park_pointer
  expect_window "x == $wx && y == $wy && w == MAIN_W && h == MAIN_H" "rolled out again"

  drag_about_window "$wx" "$wy"
}

# Opens the About window from the main window at (wx, wy) and drags it by its title strip.
drag_about_window() {
  local wx=$1 wy=$2
  local about_x=$((wx + (FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL))
  local about_y=$((wy + (FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
  # What else changes in the main window as the About window opens: the caret in the
  # source pane, the "About" button, and the hint in the status line.
  local unrelated=("$((wx + 8)),$((wy + 40)) $((wx + 20)),$((wy + 64))"
    "$((wx + 420)),$((wy + 452)) $((wx + 493)),$((wy + 481))"
    "$((wx + 1)),$((wy + 487)) $((wx + 504)),$((wy + 505))")
  pointer_to "$about_x" "$about_y"
  park_pointer
  shoot_output about-closed || fail "no picture of weston's output"
  click_on_output "$about_x" "$about_y"
  park_pointer
  wait_until "$STEP_TIMEOUT" change_satisfies about-closed about-open \
    "w == ABOUT_W && h == ABOUT_H" "${unrelated[@]}" ||
    fail "\"About\" opened no About window: changed $(changed_box about-closed about-open "${unrelated[@]}")"
  local ax ay _
  read -r ax ay _ < <(changed_box about-closed about-open "${unrelated[@]}")
  note "ok: the About window is shown ($ax $ay $ABOUT_W $ABOUT_H)"
  screenshot "$WESTON" wayland-about-window
  expect_about_stays_over_main "$wx" "$wy" "$ax" "$ay"

  # Moved, the window leaves its old place and covers its new one: together a box larger
  # by the move. The main window, behind the modal About window, stays as it is.
  local dx dy
  read -r dx dy < <(room_for_move "$ax" "$ay" "$ABOUT_W" "$ABOUT_H" 60 40)
  local moved="x == $((dx < 0 ? ax + dx : ax)) && y == $((dy < 0 ? ay + dy : ay))"
  moved+=" && w == ABOUT_W + ${dx#-} && h == ABOUT_H + ${dy#-}"
  drag_on_output_until $((ax + TITLE_POINT[0])) $((ay + TITLE_POINT[1])) "$dx" "$dy" \
    change_satisfies about-open about-moving "$moved" ||
    fail "dragging its title strip did not move the About window: changed $(changed_box about-open about-moving)"
  park_pointer
  wait_until "$STEP_TIMEOUT" change_satisfies about-open about-moved "$moved" ||
    fail "the About window did not stay where it was dropped: changed $(changed_box about-open about-moved)"
  note "ok: the About window's title strip dragged it by $dx $dy"
  screenshot "$WESTON" wayland-about-window-moved

  # After a click on the main window the keys still reach About: Escape closes it, and the
  # output shows the main window as before About opened.
  click_on_output $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  park_pointer
  xdotool key Escape
  wait_until "$STEP_TIMEOUT" change_satisfies about-closed about-gone "w == 0" "${unrelated[@]}" ||
    fail "Escape after a click on the main window did not close About: changed $(changed_box about-closed about-gone "${unrelated[@]}")"
  note "ok: Escape closed About after a click on the main window"
}

# The About window at (ax, ay) lies over the main window at (wx, wy), and stays in front of
# it when the main window is clicked, as a window of the main window's does: nothing in the
# About window's place changes. (weston chooses the place of every new window itself, a
# child's too; the program can only ask it to keep the child in front.)
expect_about_stays_over_main() {
  local wx=$1 wy=$2 ax=$3 ay=$4 i
  ((ax < wx + MAIN_W && ax + ABOUT_W > wx && ay < wy + MAIN_H && ay + ABOUT_H > wy)) ||
    fail "the About window at $ax $ay is not over the main window at $wx $wy"
  # The top of the result pane, which the About window does not cover.
  local px=$((wx + 4 * MAIN_W / 5)) py=$((wy + 60))
  ((px < ax || px >= ax + ABOUT_W || py < ay || py >= ay + ABOUT_H)) ||
    fail "the About window covers the point the test clicks on the main window"
  click_on_output "$px" "$py"
  # weston handles the click before the pointer's move that parks it, and draws both.
  park_pointer
  local untouched="w == 0 || x >= $((ax + ABOUT_W)) || x + w <= $ax || y >= $((ay + ABOUT_H)) || y + h <= $ay"
  for i in 1 2 3 4 5; do
    change_satisfies about-open about-main-clicked "$untouched" ||
      fail "a click on the main window changed the About window's place: changed $(changed_box about-open about-main-clicked)"
  done
  screenshot "$WESTON" wayland-about-after-click-on-main
  note "ok: the About window stays in front of the main window after a click on it"
}

# With DISPLAY and WAYLAND_DISPLAY both set and no platform chosen, the program asks the
# compositor what it is: weston leaves an X11 window where it is, so the program is a
# Wayland client there, drawn on weston's output, and no X11 window of its appears.
both_displays() {
  note "program with both DISPLAY and WAYLAND_DISPLAY, no platform chosen"
  park_pointer
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" XDG_SESSION_TYPE=wayland "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  expect_window "w == MAIN_W && h == MAIN_H" "the main window is shown on weston's output"
  [ -z "$(visible_windows_named '^Morvane$')" ] || fail "the program made an X11 window under weston"
  note "ok: the program chose Wayland under weston"
}

# The user's choice of platform wins: QT_QPA_PLATFORM=xcb, or Qt's -platform argument over
# QT_QPA_PLATFORM=wayland, gives an X11 window on the X server.
x11_chosen() {
  local how=$1 command=("$MORVANE")
  note "program with both DISPLAY and WAYLAND_DISPLAY, X11 chosen by $how"
  case "$how" in
    environment) command=(env QT_QPA_PLATFORM=xcb "$MORVANE") ;;
    argument) command=(env QT_QPA_PLATFORM=wayland "$MORVANE" -platform xcb) ;;
  esac
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" XDG_SESSION_TYPE=wayland "${command[@]}" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  MAIN=$(find_window '^Morvane$') || fail "no X11 window of the program appeared"
  wait_until "$STEP_TIMEOUT" window_is_viewable "$MAIN" || fail "the X11 window is not shown"
  xprop -id "$MAIN" WM_CLASS | grep -q '"morvane"' || fail "the X11 window is not the program's"
  note "ok: the program took X11 as the user chose by $how"
}

# Clicks the roll-up image of the main window at device (wx, wy), waits for the height named
# by $3, and checks the title row in a picture named after $4.
roll_and_check_title_row() {
  local wx=$1 wy=$2 s=$OUTPUT_SCALE shot=wayland-title-row-$OUTPUT_SCALE-$4
  click_on_output $((wx + s * ROLL_UP_POINT)) $((wy + s * 9))
  park_pointer
  expect_window "w == $s * MAIN_W && h == $s * $3" "rolled $4"
  screenshot "$WESTON" "$shot"
  title_row_clean "$SHOTS/$shot.png" "$wx" "$wy" "$s" ||
    fail "rolled $4, the title row has stale pixels (picture: $SHOTS/$shot.png)"
}

# At a scale of 2, rolling the window up and out leaves no stale pixels in its title row.
# Places and sizes here are device pixels of the output.
title_row() {
  note "program on Wayland at a scale of $OUTPUT_SCALE"
  park_pointer
  env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  local s=$OUTPUT_SCALE
  expect_window "w == $s * MAIN_W && h == $s * MAIN_H" "the main window is shown"
  local wx wy _
  read -r wx wy _ < <(drawn_box)
  title_row_clean "$DESKTOP_WORK/drawn.png" "$wx" "$wy" "$s" || fail "the title row has stale pixels at the start"
  roll_and_check_title_row "$wx" "$wy" SMALL_H up
  roll_and_check_title_row "$wx" "$wy" MAIN_H out
  note "ok: no stale pixels in the title row at a scale of $s, rolled up and out"
}

desktop_prepare
start_x_server
start_weston
case "$1" in
  only-wayland) only_wayland ;;
  both) both_displays ;;
  x11-by-environment) x11_chosen environment ;;
  x11-by-argument) x11_chosen argument ;;
  title-row) title_row ;;
  *) fail "usage: wayland_test.sh only-wayland | both | x11-by-environment | x11-by-argument | title-row" ;;
esac
note "PASS: wayland $1"
