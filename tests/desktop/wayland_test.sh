#!/usr/bin/env bash
# The program on a Wayland compositor: weston, nested on a private X server through its
# X11 back end, whose X window shows weston's output. The pointer is driven on that window.
#
# Usage: wayland_test.sh only-wayland   QT_QPA_PLATFORM=wayland and no DISPLAY: dragging
#                                       the title strip moves the window (the compositor
#                                       moves it), and the pin is disabled: a click on it
#                                       changes nothing
#        wayland_test.sh both           DISPLAY and WAYLAND_DISPLAY, no QT_QPA_PLATFORM:
#                                       the program chooses X11
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

# weston's output inside the X screen, with room around it for the pointer to leave it.
OUTPUT_WIDTH=1024
OUTPUT_HEIGHT=768
OUTSIDE_OUTPUT=(1270 1010)
BACKGROUND='#204060'

# The main window's size, and the points pressed on it, in pixels from its corner: the
# title label, the pin and the roll-up image; the rolled-up height.
MAIN_W=$((MAIN_WIDTH_TWIPS / TWIPS_PER_PIXEL))
MAIN_H=$((MAIN_HEIGHT_TWIPS / TWIPS_PER_PIXEL))
SMALL_H=$((285 / TWIPS_PER_PIXEL))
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
PARKED_POINTER=39,39
park_pointer() { pointer_to 0 0; }

output_shows_background() {
  shoot_output background &&
    [ "$(convert "$DESKTOP_WORK/background.png" -crop 1x1+$((OUTPUT_WIDTH - 1))+$((OUTPUT_HEIGHT - 1)) \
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
EOF
  weston --backend=x11-backend.so --use-pixman --width=$OUTPUT_WIDTH --height=$OUTPUT_HEIGHT \
    --socket="$WAYLAND_SOCKET" --config="$DESKTOP_WORK/weston.ini" >"$DESKTOP_WORK/weston.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" weston_running || fail "weston did not start"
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

# With the left button held since a press on the title strip at (x, y), moves the pointer
# by (dx, dy) and waits until the window has followed. The compositor follows only once
# the program has handed it the move, so until then the pointer goes on moving, a pixel
# to and fro.
drag_pointer_until_window_follows() {
  local x=$1 y=$2 dx=$3 dy=$4 wx=$5 wy=$6 deadline=$((SECONDS + STEP_TIMEOUT)) step=0
  until window_satisfies "x == wx + dx && y == wy + dy && w == MAIN_W && h == MAIN_H"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    step=$((1 - step))
    xdotool mousemove --window "$WESTON" $((x + dx + step)) $((y + dy + step))
    xdotool mousemove --window "$WESTON" $((x + dx)) $((y + dy))
  done
}

pin_picture() {
  shoot_output pin &&
    convert "$DESKTOP_WORK/pin.png" -crop "17x17+$(($1 + 1))+$(($2 + 1))" +repage \
      -depth 8 rgb:- | md5sum
}

only_wayland() {
  note "program on Wayland only"
  park_pointer
  env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" QT_QPA_PLATFORM=wayland "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  expect_window "w == MAIN_W && h == MAIN_H" "the main window is shown"
  local wx wy _
  read -r wx wy _ < <(drawn_box)
  screenshot "$WESTON" wayland-main-window

  # Down and right, or up and left where there is no room, always within the output.
  local dx=200 dy=100
  [ $((wx + MAIN_W + dx)) -le "$OUTPUT_WIDTH" ] || dx=-200
  [ $((wy + MAIN_H + dy)) -le "$OUTPUT_HEIGHT" ] || dy=-100
  local gx=$((wx + TITLE_POINT[0])) gy=$((wy + TITLE_POINT[1]))
  pointer_to "$gx" "$gy"
  xdotool mousedown 1
  drag_pointer_until_window_follows "$gx" "$gy" "$dx" "$dy" "$wx" "$wy" ||
    { xdotool mouseup 1; fail "dragging the title strip did not move the window: $(drawn_box)"; }
  xdotool mouseup 1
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
}

both_displays() {
  note "program with both DISPLAY and WAYLAND_DISPLAY, no platform chosen"
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" XDG_SESSION_TYPE=wayland "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  MAIN=$(find_window '^Morvane$') || fail "no X11 window of the program appeared"
  wait_until "$STEP_TIMEOUT" window_is_viewable "$MAIN" || fail "the X11 window is not shown"
  xprop -id "$MAIN" WM_CLASS | grep -q '"morvane"' || fail "the X11 window is not the program's"
  note "ok: the program chose X11"
}

desktop_prepare
start_x_server
start_weston
case "$1" in
  only-wayland) only_wayland ;;
  both) both_displays ;;
  *) fail "usage: wayland_test.sh only-wayland | both" ;;
esac
note "PASS: wayland $1"
