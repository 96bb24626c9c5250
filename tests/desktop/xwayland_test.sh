#!/usr/bin/env bash
# The program on a compositor that is its own X11 window manager, nested on a private X
# server: its output is an X window there, and its Xwayland offers X11 beside Wayland, as a
# GNOME or KDE Plasma session does.
# The pointer and the keys are driven on the compositor's output window; places and states
# are read from its Xwayland.
#
# Usage: xwayland_test.sh mutter | kwin CASE [FOCUS_KEEPER]
#   CASE x11                  no platform chosen: the program asks the compositor which it
#                             is and, these moving and stacking X11 windows as they ask, runs
#                             through X11: the title strip drags the window, the pin keeps it
#                             on top, and About keeps the keys after a click on the main
#                             window
#        native-about         QT_QPA_PLATFORM=wayland: after a click on the main window,
#                             Escape still reaches About and closes it (read from pictures
#                             of the output)
#        clipboard-unfocused  the program starts without the focus, another program's
#                             Wayland window (FOCUS_KEEPER, the text_drag_source program)
#                             keeping it, while a Wayland client holds the clipboard: the
#                             source pane gets the clipboard's text exactly, once the window
#                             has the focus where the compositor hands the clipboard to
#                             Xwayland only then
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

COMPOSITOR=${1:-}
WAYLAND_SOCKET=wayland-nested

# "$@" as a client of the compositor's Xwayland.
on_nested_x() { DISPLAY="$NESTED_DISPLAY" XAUTHORITY="${NESTED_XAUTHORITY:-/nonexistent}" "$@"; }

# The compositor's output window on the test's X server, by the start of its name (in
# _NET_WM_NAME only, which xdotool does not search).
output_window_named() {
  local window
  for window in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$window" _NET_WM_NAME | grep -q "= \"$1" && { echo "$window"; return; }
  done
}

mutter_ready() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" ] || return 1
  NESTED_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$DESKTOP_WORK/compositor.log" | head -n 1)
  NESTED_XAUTHORITY=$(find "$XDG_RUNTIME_DIR" "$HOME" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
  OUTPUT_WINDOW=$(output_window_named mutter)
  [ -n "$NESTED_DISPLAY" ] && [ -n "$NESTED_XAUTHORITY" ] && [ -n "$OUTPUT_WINDOW" ]
}

mutter_background_drawn() {
  [ "$(timeout 10 import -window "$OUTPUT_WINDOW" -gravity SouthEast -crop 64x64+0+0 +repage \
    -format '%[fx:maxima.r > 0]' info:)" = 1 ]
}

start_mutter() {
  command -v mutter >/dev/null ||
    fail "mutter missing: ./dev installs the packages the desktop tests need"
  if [ -n "${NEW_WINDOWS_UNFOCUSED:-}" ]; then
    # GNOME's setting that leaves the focus with a terminal when a program started from it
    # shows a window; the settings come from a file of the test's.
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
    printf "[org/gnome/desktop/wm/preferences]\nfocus-new-windows='strict'\n" \
      >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  fi
  GSETTINGS_BACKEND=keyfile MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland-display="$WAYLAND_SOCKET" \
    >"$DESKTOP_WORK/compositor.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" mutter_ready || fail "mutter did not start"
  # Its output stays black until it has drawn its desktop's background.
  wait_until "$STEP_TIMEOUT" mutter_background_drawn || fail "mutter draws no desktop"
}

kwin_ready() {
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET" ] && [ -s "$DESKTOP_WORK/kwin-display" ] || return 1
  NESTED_DISPLAY=$(cat "$DESKTOP_WORK/kwin-display")
  OUTPUT_WINDOW=$(output_window_named 'KDE Wayland Compositor')
  [ -n "$OUTPUT_WINDOW" ]
}

start_kwin() {
  command -v kwin_wayland >/dev/null ||
    fail "kwin_wayland missing: ./dev installs the packages the desktop tests need"
  # The installed program carries a capability (for its scheduling) that a container
  # without it refuses to execute; a copy carries none.
  cp /usr/bin/kwin_wayland "$DESKTOP_RUNTIME/kwin_wayland"
  if [ -n "${NEW_WINDOWS_UNFOCUSED:-}" ]; then
    # Focus stealing prevention at its highest: a new window gets the focus only when the
    # user gives it.
    mkdir -p "$XDG_CONFIG_HOME"
    printf '[Windows]\nFocusStealingPreventionLevel=4\n' >"$XDG_CONFIG_HOME/kwinrc"
  fi
  # KWin starts the program after its options once its Xwayland runs, with that one's
  # DISPLAY (a script: KWin passes arguments on as it likes).
  printf '#!/bin/sh\necho "$DISPLAY" >"%s"\n' "$DESKTOP_WORK/kwin-display" >"$DESKTOP_RUNTIME/tell-display"
  chmod +x "$DESKTOP_RUNTIME/tell-display"
  KWIN_COMPOSE=Q "$DESKTOP_RUNTIME/kwin_wayland" --x11-display "$DISPLAY" --socket "$WAYLAND_SOCKET" \
    --xwayland --width 1024 --height 768 --no-lockscreen "$DESKTOP_RUNTIME/tell-display" \
    >"$DESKTOP_WORK/compositor.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" kwin_ready || fail "KWin did not start"
}

start_compositor() {
  start_session_bus
  case "$COMPOSITOR" in
    mutter) start_mutter ;;
    kwin) start_kwin ;;
    *) fail "usage: xwayland_test.sh mutter | kwin" ;;
  esac
  read -r _ _ OUTPUT_W OUTPUT_H < <(window_geometry "$OUTPUT_WINDOW")
}

# Points on the compositor's output, which shows its windows at their X11 places.
pointer_to() { xdotool mousemove --window "$OUTPUT_WINDOW" "$1" "$2"; }
click_at() {
  pointer_to "$1" "$2"
  xdotool click 1
}
keys() {
  xdotool windowfocus --sync "$OUTPUT_WINDOW" 2>/dev/null || true
  xdotool key "$@"
}

nested_geometry() { on_nested_x window_geometry "$1"; }

expect_nested_geometry() {
  local window=$1 expected=$2 what=$3
  wait_until "$STEP_TIMEOUT" eval '[ "$(nested_geometry "$window")" = "$expected" ]' ||
    fail "$what: window at $(nested_geometry "$window"), expected $expected"
  note "ok: $what ($expected)"
}

window_stays_above() { on_nested_x stays_on_top; }

about_open() { ABOUT=$(on_nested_x xdotool search --onlyvisible --name '^About Morvane$' 2>/dev/null | head -n 1) && [ -n "$ABOUT" ]; }
about_active() { [ "$(on_nested_x xdotool getactivewindow 2>/dev/null)" = "$ABOUT" ]; }
about_gone() { ! about_open; }
main_active() { [ "$(on_nested_x xdotool getactivewindow 2>/dev/null)" = "$MAIN" ]; }
# Whether the window manager stacks About above the main window (_NET_CLIENT_LIST_STACKING
# lists the windows from the bottom up).
about_above_main() {
  on_nested_x xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v main="$MAIN" -v about="$ABOUT" '
    { for (i = 1; i <= NF; i++) { if ($i + 0 == main + 0) m = i; if ($i + 0 == about + 0) a = i } }
    END { exit !(m && a && a > m) }'
}

# Opens About from the main window at (wx, wy), clicks the main window's result pane, and
# closes About with the key given: About stays above the main window and keeps the keys.
# (KWin then names the main window the active one, but hands the keys to its modal window.)
about_keeps_keys() {
  local wx=$1 wy=$2 key=$3
  click_at $((wx + (FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL)) \
    $((wy + (FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
  wait_until "$STEP_TIMEOUT" about_open || fail "\"About\" opened no About window"
  wait_until "$STEP_TIMEOUT" about_active || fail "About did not get the focus"
  click_at $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  wait_until "$STEP_TIMEOUT" about_above_main ||
    fail "About is not above the main window after a click on it: $(on_nested_x xprop -root _NET_CLIENT_LIST_STACKING)"
  screenshot "$OUTPUT_WINDOW" $COMPOSITOR-about-after-click
  keys "$key"
  wait_until "$STEP_TIMEOUT" about_gone || fail "$key did not close About after a click on the main window"
  note "ok: $key closed About after a click on the main window"
  # The window manager hands the focus back to the main window in its own time.
  wait_until "$STEP_TIMEOUT" main_active || fail "the main window did not get the focus back"
}

# One step of a drag of the title strip (grabbed at grab_x, grab_y): the window follows.
drag_step() {
  pointer_to $(($1 + grab_x)) $(($2 + grab_y))
  expect_nested_geometry "$MAIN" "$1 $2 $MAIN_W $MAIN_H" "the window follows the pointer"
}
near_target() {
  local x y _
  read -r x y _ < <(nested_geometry "$MAIN")
  ((x - tx <= 1 && tx - x <= 1 && y - ty <= 1 && ty - y <= 1))
}

# With no platform chosen: X11, the title strip drags the window, the pin keeps it on top,
# and About keeps the keys after a click on the main window.
x11() {
  local wx wy w h tx ty grab_x grab_y sx sy
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" DISPLAY="$NESTED_DISPLAY" XAUTHORITY="${NESTED_XAUTHORITY:-/nonexistent}" \
    "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  MAIN=$(on_nested_x find_window '^Morvane$') || fail "no X11 window of the program appeared under $COMPOSITOR"
  wait_until "$STEP_TIMEOUT" on_nested_x window_is_viewable "$MAIN" || fail "the X11 window is not shown"
  note "ok: the program chose X11 under $COMPOSITOR"
  # The compositor has placed the window once it has made it the active one.
  wait_until "$STEP_TIMEOUT" main_active || fail "$COMPOSITOR did not activate the main window"
  read -r wx wy w h < <(nested_geometry "$MAIN")
  [ "$w $h" = "$MAIN_W $MAIN_H" ] || fail "the main window is $w x $h, not $MAIN_W x $MAIN_H"
  # The pointer reaches the window once the compositor shows it.
  wait_until "$STEP_TIMEOUT" output_shows_title_strip "$wx" "$wy" ||
    fail "$COMPOSITOR does not show the main window on its output"
  screenshot "$OUTPUT_WINDOW" $COMPOSITOR-main

  # A drag by the title strip, staying away from the output's edges (no snapping), as a hand
  # moves: the last steps a pixel each. Xwayland reports the pointer relative to where it
  # has last put the window; until the compositor has moved the window's surface and sent
  # the pointer anew, a query of the pointer is off by the window's last step. The place
  # where the button is let go may so be off by the last step, a pixel.
  tx=$((wx > 150 ? wx - 120 : wx + 120)) ty=$((wy + 25 + MAIN_H + 11 <= OUTPUT_H ? wy + 25 : wy - 25))
  grab_x=$(((480 + 6405 / 2) / TWIPS_PER_PIXEL)) grab_y=9
  pointer_to $((wx + grab_x)) $((wy + grab_y))
  xdotool mousedown 1
  sx=$((tx > wx ? 1 : -1)) sy=$((ty > wy ? 1 : -1))
  drag_step $(((wx + tx) / 2)) $(((wy + ty) / 2))
  drag_step $((tx - 2 * sx)) $((ty - 2 * sy))
  drag_step $((tx - sx)) $((ty - sy))
  drag_step "$tx" "$ty"
  xdotool mouseup 1
  wait_until "$STEP_TIMEOUT" near_target ||
    fail "the title strip did not drag the window from $wx $wy to $tx $ty: it is at $(nested_geometry "$MAIN")"
  note "ok: the title strip dragged the window from $wx $wy to $(nested_geometry "$MAIN")"
  read -r tx ty _ < <(nested_geometry "$MAIN")
  wx=$tx wy=$ty

  click_at $((wx + 9)) $((wy + 9))
  wait_until "$STEP_TIMEOUT" window_stays_above || fail "the pin did not keep the window on top"
  note "ok: the pin keeps the window on top"
  click_at $((wx + 9)) $((wy + 9))
  wait_until "$STEP_TIMEOUT" eval '! window_stays_above' || fail "the pin did not release the window"
  note "ok: the pin released the window"

  about_keeps_keys "$wx" "$wy" Escape
  about_keeps_keys "$wx" "$wy" Return
}

# Another program's native Wayland window, which has the focus: KWin then keeps its
# clipboard from Xwayland. Under mutter it is a terminal (mutter knows one by its name, here
# that of mlterm), which keeps the focus as the program starts once the user has typed into
# it.
start_focus_keeper() {
  local keeper=$FOCUS_KEEPER
  if [ "$COMPOSITOR" = mutter ]; then
    keeper=$DESKTOP_RUNTIME/mlterm
    cp "$FOCUS_KEEPER" "$keeper"
  fi
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" QT_QPA_PLATFORM=wayland "$keeper" kept \
    >"$DESKTOP_WORK/keeper.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" keeper_active || fail "the other program's window did not get the focus"
}

# The clipboard as an X11 client of the compositor's Xwayland reads it.
nested_clipboard_get() { on_nested_x timeout 5 xclip -selection clipboard -o -t UTF8_STRING; }
nested_clipboard_equals() { cmp -s <(nested_clipboard_get) "$1"; }
nested_clipboard_has_owner() { on_nested_x timeout 5 xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1; }

nested_status_line_has_text() { on_nested_x status_line_has_text; }
nested_status_line_is_blank() { on_nested_x status_line_is_blank; }

# The program starts while another program's Wayland window has the focus and a Wayland
# client holds the clipboard. KWin then hands the clipboard to Xwayland only once the user
# clicks the program's window: the read waits for it. mutter hands it over whatever has the
# focus. Either way the source pane gets the clipboard's text exactly, and a text put on the
# clipboard after the user has changed the pane leaves the pane as the user made it.
clipboard_unfocused() {
  write_stand_in_text "$DESKTOP_WORK/clipboard.txt" "$DESKTOP_WORK/source.expected"
  # How the test sees the clipboard: KWin offers clipboard managers a protocol of their own,
  # which wl-paste uses; under mutter, Xwayland has it.
  local clipboard_seen=wayland_clipboard_equals
  [ "$COMPOSITOR" = mutter ] && clipboard_seen=nested_clipboard_equals
  wayland_clipboard_put "$DESKTOP_WORK/clipboard.txt" "$clipboard_seen"
  start_focus_keeper
  # A key typed into it, as the command that starts the program is typed into a terminal.
  keys a
  local owner_at_start=no
  if nested_clipboard_has_owner; then owner_at_start=yes; fi
  [ "$COMPOSITOR" = kwin ] && [ "$owner_at_start" = yes ] &&
    fail "KWin hands the clipboard to Xwayland while a Wayland window has the focus: the test shows nothing"
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" DISPLAY="$NESTED_DISPLAY" XAUTHORITY="${NESTED_XAUTHORITY:-/nonexistent}" \
    "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  MAIN=$(on_nested_x find_window '^Morvane$') || fail "no X11 window of the program appeared under $COMPOSITOR"
  wait_until "$STEP_TIMEOUT" on_nested_x main_window_painted || fail "the main window was never painted"
  if [ "$owner_at_start" = no ]; then
    wait_until "$STEP_TIMEOUT" nested_status_line_has_text ||
      fail "the status line does not say that the clipboard is being read"
  fi
  keeper_active && ! main_active ||
    fail "the program's window took the focus at start: the test shows nothing"
  screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-clipboard-unfocused"
  note "ok: the window is shown without the focus (the clipboard seen by X11 clients at start: $owner_at_start)"

  local wx wy _
  read -r wx wy _ < <(nested_geometry "$MAIN")
  wait_until "$STEP_TIMEOUT" output_shows_title_strip "$wx" "$wy" ||
    fail "$COMPOSITOR does not show the main window on its output"
  # On the window's background beside the source pane's caption, which moves no caret
  # (whose code's hint would show in the status line).
  click_at $((wx + 150)) $((wy + 28))
  wait_until "$STEP_TIMEOUT" main_active || fail "a click did not give the program's window the focus"
  wait_until "$STEP_TIMEOUT" nested_status_line_is_blank ||
    { screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-clipboard-focused"; fail "the status line still says the clipboard is being read once the window has the focus"; }
  screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-clipboard-focused"
  click_at $((wx + 60)) $((wy + 60))
  keys ctrl+a ctrl+c
  reads_until "the clipboard" nested_clipboard_get "$DESKTOP_WORK/source.expected" ||
    fail "the source pane does not hold the clipboard's text once the window has the focus"
  note "ok: the clipboard's text came once the window had the focus"

  # What the user typed stays when another text comes onto the clipboard later (the
  # compositor hands it to the X11 side at once, the window having the focus).
  keys ctrl+End x
  { cat "$DESKTOP_WORK/source.expected"; printf x; } >"$DESKTOP_WORK/typed.expected"
  printf 'Goto 2\r\n' >"$DESKTOP_WORK/later.txt"
  wayland_clipboard_put "$DESKTOP_WORK/later.txt" "$clipboard_seen"
  reads_until "the clipboard" nested_clipboard_get "$DESKTOP_WORK/later.txt" ||
    fail "the X11 side does not see the later text on the clipboard"
  # Under mutter wl-copy takes the focus for a moment to take the clipboard.
  wait_until "$STEP_TIMEOUT" main_active || fail "the program's window did not get the focus back"
  keys ctrl+a ctrl+c
  reads_until "the clipboard" nested_clipboard_get "$DESKTOP_WORK/typed.expected" ||
    fail "a later text on the clipboard changed the source pane"
  note "ok: a later text on the clipboard left the source pane as the user made it"
}

# Pictures of the compositor's output, into $DESKTOP_WORK/$1.png, with the pointer parked
# in its top left corner (mutter draws the pointer into its output), where no window is.
PARKED_CORNER="0,0 40,40"
shoot_output() {
  pointer_to 0 0
  timeout 10 import -window "$OUTPUT_WINDOW" "$DESKTOP_WORK/$1.png"
}

# Whether the output shows the title strip's gradient of the main window at (x, y) = ($1, $2):
# a window that is not shown or not painted yet has no more than a colour or two there.
output_shows_title_strip() {
  shoot_output shown &&
    [ "$(convert "$DESKTOP_WORK/shown.png" -crop 427x17+$(($1 + 32))+$(($2 + 1)) +repage -format %k info:)" -gt 16 ]
}

# "x y w h" of what changed between the pictures $1 and $2 of the output, leaving out the
# rectangles after them and the parked pointer.
changed_box() {
  pictures_changed_box "$DESKTOP_WORK/$1.png" "$DESKTOP_WORK/$2.png" "$PARKED_CORNER" "${@:3}"
}

# Whether the main window is drawn on the output, its outer border perhaps in the colour of
# what lay there; sets wx and wy to its place.
main_window_drawn() {
  local x y w h
  change_satisfies empty main \
    "(w == MAIN_W && h == MAIN_H) || (w == MAIN_W - 2 && h == MAIN_H - 2)" || return 1
  read -r x y w h < <(changed_box empty main)
  wx=$((x - (MAIN_W - w) / 2)) wy=$((y - (MAIN_H - h) / 2))
}

# The program as a native Wayland client: after a click on the main window, the keys still
# reach About, and Escape closes it. The compositor tells nothing of a Wayland client's
# windows to others, so the test reads the output's pictures. (mutter's background is
# dithered anew as it is drawn again, by one level of a colour.)
native_about() {
  CHANGE_FUZZ=1
  shoot_output empty || fail "no picture of the compositor's output"
  env -u DISPLAY WAYLAND_DISPLAY="$WAYLAND_SOCKET" QT_QPA_PLATFORM=wayland "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  local wx wy _
  wait_until "$STEP_TIMEOUT" main_window_drawn ||
    fail "the main window is not shown: changed $(changed_box empty main)"
  note "ok: the main window is shown at $wx $wy"
  # Until the window has its picture, the title strip shows no gradient.
  wait_until "$STEP_TIMEOUT" output_shows_title_strip "$wx" "$wy" || fail "the main window was never painted"
  cp "$DESKTOP_WORK/shown.png" "$DESKTOP_WORK/main.png"
  # What else changes in the main window meanwhile: the carets of the panes, the "About"
  # button, and the status line.
  local unrelated=("$((wx + 8)),$((wy + 36)) $((wx + 24)),$((wy + 68))"
    "$((wx + 254)),$((wy + 36)) $((wx + 272)),$((wy + 68))"
    "$((wx + 420)),$((wy + 452)) $((wx + 493)),$((wy + 481))"
    "$((wx + 1)),$((wy + 487)) $((wx + 504)),$((wy + 505))")
  click_at $((wx + (FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL)) \
    $((wy + (FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
  local about_shown="w == ABOUT_W && h == ABOUT_H"
  wait_until "$STEP_TIMEOUT" change_satisfies main about "$about_shown" "${unrelated[@]}" ||
    fail "\"About\" opened no About window: changed $(changed_box main about "${unrelated[@]}")"
  local ax ay
  read -r ax ay _ < <(changed_box main about "${unrelated[@]}")
  screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-wayland-about"
  note "ok: About is shown at $ax $ay"
  local px=$((wx + 4 * MAIN_W / 5)) py=$((wy + 60))
  ((px < ax || px >= ax + ABOUT_W || py < ay || py >= ay + ABOUT_H)) ||
    fail "About covers the point the test clicks on the main window"
  click_at "$px" "$py"
  # The program shows About anew after the click; a key pressed while it is not mapped yet
  # reaches no window, so Escape is pressed again while About is there (Escape does
  # nothing in the main window).
  wait_until "$STEP_TIMEOUT" change_satisfies main clicked "$about_shown" "${unrelated[@]}" ||
    fail "About is not in front after a click on the main window: changed $(changed_box main clicked "${unrelated[@]}")"
  screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-wayland-about-after-click"
  local tries
  for tries in 1 2 3; do
    keys Escape
    wait_until 3 change_satisfies main closed "w == 0" "${unrelated[@]}" && break
    note "Escape pressed again: About is still shown"
  done
  wait_until "$STEP_TIMEOUT" change_satisfies main closed "w == 0" "${unrelated[@]}" ||
    fail "Escape after a click on the main window did not close About: changed $(changed_box main closed "${unrelated[@]}")"
  screenshot "$OUTPUT_WINDOW" "$COMPOSITOR-wayland-about-closed"
  note "ok: Escape closed About after a click on the main window"
}

FOCUS_KEEPER=${3:-}
desktop_prepare
start_x_server
case "${2:-}" in
  x11 | native-about) ;;
  clipboard-unfocused) NEW_WINDOWS_UNFOCUSED=1 ;;
  *) fail "usage: xwayland_test.sh mutter | kwin x11 | native-about | clipboard-unfocused FOCUS_KEEPER" ;;
esac
start_compositor
case "$2" in
  x11) x11 ;;
  native-about) native_about ;;
  clipboard-unfocused) clipboard_unfocused ;;
esac
note "PASS: $COMPOSITOR $2"
