#!/usr/bin/env bash
# The program on mutter, GNOME's compositor, nested on a private X server: mutter's output
# is an X window there, and its Xwayland offers X11 beside Wayland, as a GNOME session does.
# With no platform chosen the program asks the compositor which it is and, mutter moving and
# stacking X11 windows as they ask, runs through X11: the title strip drags the window, the
# pin keeps it on top, and About keeps the keys after a click on the main window.
# The pointer and the keys are driven on mutter's output window; places and states are read
# from mutter's Xwayland.
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

MAIN_W=$((MAIN_WIDTH_TWIPS / TWIPS_PER_PIXEL))
MAIN_H=$((MAIN_HEIGHT_TWIPS / TWIPS_PER_PIXEL))
WAYLAND_SOCKET=wayland-mutter

# "$@" as a client of mutter's Xwayland.
on_mutter() { DISPLAY="$MUTTER_DISPLAY" XAUTHORITY="$MUTTER_XAUTHORITY" "$@"; }

# mutter names its output window in _NET_WM_NAME only, which xdotool does not search.
mutter_output_window() {
  local window
  for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$window" _NET_WM_NAME | grep -q '= "mutter"$' && { echo "$window"; return; }
  done
}

mutter_ready() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" ] || return 1
  MUTTER_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$DESKTOP_WORK/mutter.log" | head -n 1)
  MUTTER_XAUTHORITY=$(find "$XDG_RUNTIME_DIR" "$HOME" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
  MUTTER_WINDOW=$(mutter_output_window)
  [ -n "$MUTTER_DISPLAY" ] && [ -n "$MUTTER_XAUTHORITY" ] && [ -n "$MUTTER_WINDOW" ]
}

start_mutter() {
  command -v mutter >/dev/null ||
    fail "mutter missing: ./dev installs the packages the desktop tests need"
  start_session_bus
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland-display="$WAYLAND_SOCKET" >"$DESKTOP_WORK/mutter.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" mutter_ready || fail "mutter did not start"
  read -r _ _ OUTPUT_W OUTPUT_H < <(window_geometry "$MUTTER_WINDOW")
}

# Points on mutter's output, which shows its windows at their X11 places.
pointer_to() { xdotool mousemove --window "$MUTTER_WINDOW" "$1" "$2"; }
click_at() {
  pointer_to "$1" "$2"
  xdotool click 1
}
keys() {
  xdotool windowfocus --sync "$MUTTER_WINDOW" 2>/dev/null || true
  xdotool key "$@"
}

mutter_geometry() { on_mutter window_geometry "$1"; }

expect_mutter_geometry() {
  local window=$1 expected=$2 what=$3
  wait_until "$STEP_TIMEOUT" eval '[ "$(mutter_geometry "$window")" = "$expected" ]' ||
    fail "$what: window at $(mutter_geometry "$window"), expected $expected"
  note "ok: $what ($expected)"
}

window_stays_above() { on_mutter stays_on_top; }

about_open() { ABOUT=$(on_mutter xdotool search --onlyvisible --name '^About Morvane$' 2>/dev/null | head -n 1) && [ -n "$ABOUT" ]; }
about_active() { [ "$(on_mutter xdotool getactivewindow 2>/dev/null)" = "$ABOUT" ]; }
about_gone() { ! about_open; }

# Opens About from the main window at (wx, wy), clicks the main window's result pane, and
# closes About with the key given: About keeps the focus and the keys.
about_keeps_keys() {
  local wx=$1 wy=$2 key=$3
  click_at $((wx + (FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL)) \
    $((wy + (FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
  wait_until "$STEP_TIMEOUT" about_open || fail "\"About\" opened no About window"
  wait_until "$STEP_TIMEOUT" about_active || fail "About did not get the focus"
  click_at $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  wait_until "$STEP_TIMEOUT" about_active ||
    fail "About lost the focus after a click on the main window: $(on_mutter xdotool getactivewindow)"
  screenshot "$MUTTER_WINDOW" mutter-about-after-click
  keys "$key"
  wait_until "$STEP_TIMEOUT" about_gone || fail "$key did not close About after a click on the main window"
  note "ok: $key closed About after a click on the main window"
}

desktop_prepare
start_x_server
start_mutter
WAYLAND_DISPLAY="$WAYLAND_SOCKET" DISPLAY="$MUTTER_DISPLAY" XAUTHORITY="$MUTTER_XAUTHORITY" \
  "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
STARTED_PIDS+=($!)
MAIN=$(on_mutter find_window '^Morvane$') || fail "no X11 window of the program appeared under mutter"
wait_until "$STEP_TIMEOUT" on_mutter window_is_viewable "$MAIN" || fail "the X11 window is not shown"
note "ok: the program chose X11 under mutter"
# mutter has placed the window once it has made it the active one.
wait_until "$STEP_TIMEOUT" eval '[ "$(on_mutter xdotool getactivewindow 2>/dev/null)" = "$MAIN" ]' ||
  fail "mutter did not activate the main window"
read -r wx wy w h < <(mutter_geometry "$MAIN")
[ "$w $h" = "$MAIN_W $MAIN_H" ] || fail "the main window is $w x $h, not $MAIN_W x $MAIN_H"
screenshot "$MUTTER_WINDOW" mutter-main

# A drag by the title strip, staying away from the output's edges (no snapping), as a hand
# moves: the last steps a pixel each. Xwayland reports the pointer relative to where it
# has last put the window; until the compositor has moved the window's surface and sent
# the pointer anew, a query of the pointer is off by the window's last step. The place
# where the button is let go may so be off by the last step, a pixel.
tx=$((wx > 150 ? wx - 120 : wx + 120)) ty=$((wy + 25 + MAIN_H + 11 <= OUTPUT_H ? wy + 25 : wy - 25))
grab_x=$(((480 + 6405 / 2) / TWIPS_PER_PIXEL)) grab_y=9
drag_step() {
  pointer_to $(($1 + grab_x)) $(($2 + grab_y))
  expect_mutter_geometry "$MAIN" "$1 $2 $MAIN_W $MAIN_H" "the window follows the pointer"
}
pointer_to $((wx + grab_x)) $((wy + grab_y))
xdotool mousedown 1
sx=$((tx > wx ? 1 : -1)) sy=$((ty > wy ? 1 : -1))
drag_step $(((wx + tx) / 2)) $(((wy + ty) / 2))
drag_step $((tx - 2 * sx)) $((ty - 2 * sy))
drag_step $((tx - sx)) $((ty - sy))
drag_step "$tx" "$ty"
xdotool mouseup 1
near_target() {
  local x y _
  read -r x y _ < <(mutter_geometry "$MAIN")
  ((x - tx <= 1 && tx - x <= 1 && y - ty <= 1 && ty - y <= 1))
}
wait_until "$STEP_TIMEOUT" near_target ||
  fail "the title strip did not drag the window from $wx $wy to $tx $ty: it is at $(mutter_geometry "$MAIN")"
note "ok: the title strip dragged the window from $wx $wy to $(mutter_geometry "$MAIN")"
read -r tx ty _ < <(mutter_geometry "$MAIN")
wx=$tx wy=$ty

click_at $((wx + 9)) $((wy + 9))
wait_until "$STEP_TIMEOUT" window_stays_above || fail "the pin did not keep the window on top"
note "ok: the pin keeps the window on top"
click_at $((wx + 9)) $((wy + 9))
wait_until "$STEP_TIMEOUT" eval '! window_stays_above' || fail "the pin did not release the window"
note "ok: the pin released the window"

about_keeps_keys "$wx" "$wy" Escape
about_keeps_keys "$wx" "$wy" Return
note "PASS: mutter"
