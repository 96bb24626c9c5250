# Shared steps of the desktop tests: a private X server with openbox, the real program on
# it, and the ways a person reaches it (clicks and drags by place, keys, the clipboard).
# Sourced by each test script; bash only.
#
# Every test runs on its own X server on a free display (so tests may run in parallel)
# and stops everything it started on exit. Its sockets (weston's, the buses') live in a
# runtime folder of its own under /tmp, not in the build folder: a Unix socket's path
# has at most 107 bytes, and a checkout may lie deep.
# Each waiting step is bounded by its own timeout; CTest bounds the whole test.
#
# The caller sets, before sourcing:
#   MORVANE      the program to test
#   DESKTOP_WORK an empty-able scratch folder of this test (inside the build folder)
#   SHOTS        the folder where screenshots are kept

set -euo pipefail

# A test may ask for another screen size by setting these before sourcing.
SCREEN_WIDTH=${SCREEN_WIDTH:-1280}
SCREEN_HEIGHT=${SCREEN_HEIGHT:-1024}
TWIPS_PER_PIXEL=15
STEP_TIMEOUT=${STEP_TIMEOUT:-20}

# The main window in twips, and the places of the controls that the tests use, as the
# window lays them out (places inside Frame1 and PicFade are added to the container's).
MAIN_WIDTH_TWIPS=7575
MAIN_HEIGHT_TWIPS=7590
FRAME1_LEFT=120
FRAME1_TOP=6600
# Window sizes in logical pixels: the main window, rolled up, and the About window.
MAIN_W=$((MAIN_WIDTH_TWIPS / TWIPS_PER_PIXEL))
MAIN_H=$((MAIN_HEIGHT_TWIPS / TWIPS_PER_PIXEL))
SMALL_H=$((285 / TWIPS_PER_PIXEL))
ABOUT_W=$((5460 / TWIPS_PER_PIXEL))
ABOUT_H=$((2130 / TWIPS_PER_PIXEL))

STARTED_PIDS=()
# Runtime folders a test makes besides its own (for a server run as another user).
EXTRA_RUNTIME_DIRS=()

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

note() { printf '%s\n' "$*" >&2; }

# stop_everything [STATUS]: ends the test with STATUS, by default that of the last command.
stop_everything() {
  local status=${1:-$?} i pid
  # Newest first, each gone before the next: the program and xclip, then the window
  # manager, then the server they talk to.
  for ((i = ${#STARTED_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${STARTED_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    wait_until 5 bash -c '! kill -0 "$1"' _ "$pid" || kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${DESKTOP_RUNTIME:-}" ]; then rm -rf "$DESKTOP_RUNTIME"; fi
  for dir in "${EXTRA_RUNTIME_DIRS[@]}"; do rm -rf "$dir"; done
  if [ "$status" -ne 0 ] && [ -d "$DESKTOP_WORK" ]; then
    for log in "$DESKTOP_WORK"/*.log; do
      [ -s "$log" ] && { note "--- $(basename "$log")"; tail -n 20 "$log" >&2; }
    done
  fi
  exit "$status"
}

# Runs "$@" until it succeeds, at most $1 seconds.
wait_until() {
  local limit=$1 deadline
  shift
  deadline=$((SECONDS + limit))
  until "$@" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

require_tools() {
  local tool missing=()
  for tool in Xvfb openbox xdotool xclip xprop xwininfo xdpyinfo import; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ "${#missing[@]}" -eq 0 ] ||
    fail "missing ${missing[*]}: ./dev installs the packages the desktop tests need"
}

desktop_begin() {
  desktop_prepare
  export QT_QPA_PLATFORM=xcb
  start_x_server
  start_window_manager
}

# A clean scratch folder, home and runtime folder, and the clean-up on exit; no server yet.
desktop_prepare() {
  [ -x "$MORVANE" ] || fail "no program at $MORVANE"
  require_tools
  rm -rf "$DESKTOP_WORK"
  mkdir -p "$DESKTOP_WORK/home" "$SHOTS"
  DESKTOP_RUNTIME=
  trap stop_everything EXIT
  trap 'exit 130' INT TERM
  # mktemp makes it private (mode 700), as a runtime folder must be.
  DESKTOP_RUNTIME=$(mktemp -d /tmp/morvane-test.XXXXXX) || fail "no runtime folder under /tmp"
  # Nothing of the machine's own session may leak in: no display, no settings of the user.
  unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM SESSION_MANAGER \
    DBUS_SESSION_BUS_ADDRESS
  export HOME="$DESKTOP_WORK/home"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_RUNTIME_DIR="$DESKTOP_RUNTIME"
}

# Starts Xvfb on a free display and exports DISPLAY. The display is claimed the way X
# servers and xvfb-run claim one, by the lock file /tmp/.X<n>-lock that the server makes
# atomically: a server that finds the display taken exits, and the next number is tried.
# (A server started with -displayfd makes no lock file, so xvfb-run -a, which looks only
# at lock files, could pick its display; hence the explicit number.)
start_x_server() {
  local display pid _
  for _ in $(seq 1 30); do
    display=$((200 + RANDOM % 800))
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
    # -noreset: the server would reset whenever its last client leaves (the probes below
    # are short-lived clients) and refuse connections meanwhile.
    Xvfb ":$display" -screen 0 "${SCREEN_WIDTH}x${SCREEN_HEIGHT}x24" -nolisten tcp -noreset \
      >"$DESKTOP_WORK/xvfb.log" 2>&1 &
    pid=$!
    STARTED_PIDS+=("$pid")
    if x_server_comes_up "$display" "$pid"; then
      export DISPLAY=":$display"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  fail "Xvfb found no free display"
}

# Waits until the server started as process $2 holds display $1 and answers; fails as
# soon as the server has given up.
x_server_comes_up() {
  local display=$1 pid=$2 deadline=$((SECONDS + STEP_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$display-lock")" = "$pid" ] &&
       DISPLAY=":$display" xdpyinfo >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

desktop_count() {
  xprop -root -notype _NET_NUMBER_OF_DESKTOPS | awk '/=/ { print $NF }'
}

desktop_count_known() {
  [[ "$(desktop_count)" =~ ^[0-9]+$ ]]
}

desktop_count_is() {
  [ "$(desktop_count)" = "$1" ]
}

# Asks the window manager for $1 desktops and waits until it has made them.
set_desktop_count() {
  xdotool set_num_desktops "$1" && wait_until "$STEP_TIMEOUT" desktop_count_is "$1"
}

# openbox names itself on the root window (_NET_SUPPORTING_WM_CHECK) before its event
# loop runs; a window mapped in between can stay unmapped until some later event wakes
# it. A change of the number of desktops there and back is a request only a running loop
# answers (a desktop switch would too, but puts a picture of its own on the screen).
window_manager_answers() {
  local count
  wait_until "$STEP_TIMEOUT" desktop_count_known || return 1
  count=$(desktop_count)
  set_desktop_count $((count + 1)) && set_desktop_count "$count"
}

# OPENBOX_CONFIG, where set, is the rc.xml that openbox runs with instead of its own.
start_window_manager() {
  local config=()
  if [ -n "${OPENBOX_CONFIG:-}" ]; then config=(--config-file "$OPENBOX_CONFIG"); fi
  openbox --sm-disable "${config[@]}" >"$DESKTOP_WORK/openbox.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" window_manager_running || fail "openbox did not start"
  window_manager_answers || fail "openbox does not answer requests"
  settle_keyboard_map
}

# The server gives the keyboard the key map of the device that sent the last key, and
# xdotool's keys come from another one (XTEST's): its first key changes the map, and
# openbox answers the change by taking its key bindings (Alt+Space) off and putting them
# back; a key pressed in between never reaches them. One key that nothing is bound to,
# then an answer of openbox (it handles the map's change before the later request),
# leaves the map settled before the test's own keys.
settle_keyboard_map() {
  xdotool key shift
  window_manager_answers || fail "openbox does not answer requests after a key"
}

# Puts the bytes of a file (UTF-8 text) on the clipboard, served by xclip until another
# program takes the clipboard over.
clipboard_put() {
  xclip -quiet -selection clipboard -i "$1" >"$DESKTOP_WORK/xclip.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" clipboard_has_text || fail "xclip did not take the clipboard"
}

clipboard_has_text() {
  timeout 5 xclip -selection clipboard -o -t TARGETS | grep -q UTF8_STRING
}

clipboard_get() {
  timeout 5 xclip -selection clipboard -o -t UTF8_STRING
}

clipboard_equals() {
  cmp -s <(clipboard_get) "$1"
}

# A Wayland client of the compositor at WAYLAND_SOCKET puts the text of file $1 on the
# clipboard (as UTF-8 text, whatever its bytes), and serves it until another takes it over.
# $2, a command given the file, tells when the clipboard holds it; by default wl-paste, which
# on a compositor without a clipboard manager's protocol takes the focus for a moment, as
# wl-copy does to take the clipboard: polled there, it keeps wl-copy from ever getting it.
wayland_clipboard_put() {
  WAYLAND_DISPLAY="$WAYLAND_SOCKET" wl-copy --foreground --type 'text/plain;charset=utf-8' <"$1" \
    >"$DESKTOP_WORK/wl-copy.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" "${2:-wayland_clipboard_equals}" "$1" || fail "wl-copy did not take the clipboard"
}

wayland_clipboard_equals() {
  cmp -s <(WAYLAND_DISPLAY="$WAYLAND_SOCKET" timeout 5 wl-paste -n) "$1"
}

# A program's text for the clipboard into file $1, and what a copy of the source pane gives
# once it holds that text into file $2: codes that the pane draws as stand-ins (14, a lone
# 13, 127, 0x81), 0x80 as other programs know it (the euro sign), and a lone line feed,
# which comes in as a line break.
write_stand_in_text() {
  printf 'Lbl 1\r\n\016A\rB\nC\302\201\342\202\254\177Goto 1\r\n' >"$1"
  printf 'Lbl 1\r\n\016A\rB\r\nC\302\201\342\202\254\177Goto 1\r\n' >"$2"
}

# Whether another program's window, the text_drag_source program's writing to
# $DESKTOP_WORK/keeper.log, has the focus.
keeper_active() { [ "$(grep -x 'active\|inactive' "$DESKTOP_WORK/keeper.log" | tail -n 1)" = active ]; }

# Shows the codes of the expected file $1 and of file $3, what $2 read, and where they differ.
show_codes_against() {
  local expected=$1 reader=$2 actual=$3
  note "expected ($expected):"
  od -An -tu1 "$expected" | head -n 40 >&2
  note "$reader reads ($actual):"
  od -An -tu1 "$actual" | head -n 40 >&2
  cmp -l "$expected" "$actual" | head -n 20 >&2 || true
}

# reads_until READER GET EXPECTED: waits until the command GET prints exactly the bytes of
# file EXPECTED; if it never does, shows what READER (its name) read against them and
# returns 1. A copy arrives once the program has handled the keys, so this polls.
reads_until() {
  local reader=$1 get=$2 expected=$3 actual=$DESKTOP_WORK/$2.actual
  wait_until "$STEP_TIMEOUT" eval 'cmp -s <("$get") "$expected"' && return 0
  "$get" >"$actual" || true
  show_codes_against "$expected" "$reader" "$actual"
  return 1
}

# Waits until the clipboard holds exactly the bytes of file $1.
expect_clipboard() { reads_until "the clipboard" clipboard_get "$1" || fail "$2"; }

# Starts the program in the background and sets MORVANE_PID.
launch_morvane() {
  "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  MORVANE_PID=$!
  STARTED_PIDS+=("$MORVANE_PID")
}

# Starts the program, sets MAIN to its visible top-level window and waits until the
# start-up has put the clipboard's text into the source pane.
start_morvane() {
  launch_morvane
  find_main_window
  wait_for_clipboard_text
}

# The window says "reading the clipboard..." from its first picture on, until the
# clipboard's text is in the source pane: a blank status line means the text is there only
# in a window that has been painted (one that has not shows a single colour there too).
wait_for_clipboard_text() {
  wait_until "$STEP_TIMEOUT" main_window_painted || fail "the main window was never painted"
  wait_until "$STEP_TIMEOUT" status_line_is_blank ||
    fail "the status line still says the clipboard is being read"
}

# The number of colours in a part of the main window given as "left top width height" in
# pixels of the 505 pixels wide window at a scale of 1, whatever its scale.
main_window_colours() {
  local crop
  crop=$(window_geometry "$MAIN" | awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" '{ s = $3 / 505
    printf "%dx%d+%d+%d", w * s, h * s, int(l * s + 0.999), int(t * s + 0.999) }')
  timeout 10 import -window "$MAIN" -crop "$crop" +repage -format %k info:-
}

# The colours of the main window's status line, inside its border: one while it is empty.
# The line is 499 x 13 pixels at (3, 490).
status_line_colours() { main_window_colours 3 490 499 13; }
status_line_is_blank() { [ "$(status_line_colours)" = 1 ]; }
status_line_has_text() { [ "$(status_line_colours)" -gt 1 ]; }
# The title strip's gradient (the title label, 427 x 17 pixels at (32, 1)) is there once
# the window has been painted; a window without its picture shows a colour or two there.
main_window_painted() { [ "$(main_window_colours 32 1 427 17)" -gt 16 ]; }

# Sets MAIN to the program's visible main window, once it is shown.
find_main_window() {
  MAIN=$(find_window '^Morvane$') || fail "the main window did not appear"
  wait_until "$STEP_TIMEOUT" window_is_viewable "$MAIN" || fail "the main window is not shown"
  timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  wait_for_main_focus "the main window did not get the keyboard focus"
}

# The X server's input focus and the window manager's own idea of the active window,
# which its key bindings (Alt+Space) act on.
main_window_has_focus() {
  [ "$(xdotool getwindowfocus)" = "$MAIN" ] && [ "$(xdotool getactivewindow)" = "$MAIN" ]
}

# Keys go to the window that has the input focus, which the window manager hands over in
# its own time (after a click, or when a window closes): wait for it before typing.
wait_for_main_focus() {
  wait_until "$STEP_TIMEOUT" main_window_has_focus || fail "$1"
}

morvane_running() { kill -0 "$MORVANE_PID" 2>/dev/null; }

# The first visible window whose name matches the pattern.
find_window() {
  local id
  id=$(timeout "$STEP_TIMEOUT" xdotool search --sync --onlyvisible --name "$1" | head -n 1)
  [ -n "$id" ] || return 1
  printf '%s\n' "$id"
}

visible_windows_named() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

window_is_viewable() {
  xwininfo -id "$1" | grep -q 'Map State: IsViewable'
}

window_is_gone() {
  [ -z "$(visible_windows_named "$1")" ]
}

WINDOW_STATE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/window_state.sh

# Prints "x y width height" of a window in screen pixels.
window_geometry() { bash "$WINDOW_STATE" geometry "$1"; }

# Whether the window manager keeps the main window above others, or stacks it as any.
stays_on_top() { bash "$WINDOW_STATE" on-top "$MAIN"; }
stacks_normally() { bash "$WINDOW_STATE" stacks-normally "$MAIN"; }

# The main window's pixel at (x, y) as "r,g,b".
pixel() { bash "$WINDOW_STATE" pixel "$MAIN" "$1" "$2"; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

geometry_is() {
  [ "$(window_geometry "$1")" = "$2" ]
}

# Waits until the window has the geometry "x y width height".
expect_geometry() {
  local window=$1 expected=$2 what=$3
  wait_until "$STEP_TIMEOUT" geometry_is "$window" "$expected" ||
    fail "$what: window at $(window_geometry "$window"), expected $expected"
}

# Checks for a while that the window keeps the geometry "x y width height": a change that
# the program makes late, or a fault that undoes a right first step, shows up here.
expect_geometry_stays() {
  local window=$1 expected=$2 what=$3 i
  for i in 1 2 3 4 5 6 7 8; do
    geometry_is "$window" "$expected" ||
      fail "$what: window moved to $(window_geometry "$window"), expected $expected"
    sleep 0.1
  done
}

twips_to_pixels() { echo $(($1 / TWIPS_PER_PIXEL)); }

# Clicks the middle of a control given by its place and size in twips inside the window.
click_control() {
  local window=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$window" \
    "$(twips_to_pixels $((left + width / 2)))" "$(twips_to_pixels $((top + height / 2)))" \
    click 1
}

# The main window's controls, by their place in the layout.
click_source_pane() { click_control "$MAIN" 120 600 3615 5895; }
click_result_pane() { click_control "$MAIN" 3840 600 3615 5895; }
click_convert() { click_control "$MAIN" $((FRAME1_LEFT + 3840)) $((FRAME1_TOP + 240)) 1275 315; }
click_about() { click_control "$MAIN" $((FRAME1_LEFT + 6240)) $((FRAME1_TOP + 240)) 975 315; }
click_direction_list() { click_control "$MAIN" $((FRAME1_LEFT + 840)) $((FRAME1_TOP + 240)) 2895 315; }
click_pin() { click_control "$MAIN" 15 15 255 255; }
click_window_size() { click_control "$MAIN" 7080 15 255 255; }

# The title label LblMove of each window, in twips inside the window: PicFade's place
# plus the label's place inside it, and the label's size.
MAIN_TITLE=(480 15 6405 255)
ABOUT_TITLE=(240 15 4725 255)

# Drags a window by the middle of its title label (the name of MAIN_TITLE or ABOUT_TITLE)
# so that, followed exactly, the window's top left corner ends at (x, y) on the screen.
# Optional: a modifier key held during the whole drag (shift, ctrl) and the mouse button
# (1 left, 3 right).
drag_title() {
  local -n title=$1
  local window=$2 x=$3 y=$4 modifier=${5:-} button=${6:-1}
  local grab_x grab_y wx wy _
  grab_x=$(twips_to_pixels $((title[0] + title[2] / 2)))
  grab_y=$(twips_to_pixels $((title[1] + title[3] / 2)))
  read -r wx wy _ < <(window_geometry "$window")
  if [ -n "$modifier" ]; then xdotool keydown "$modifier"; fi
  xdotool mousemove $((wx + grab_x)) $((wy + grab_y)) mousedown "$button" \
    mousemove $(((wx + x) / 2 + grab_x)) $(((wy + y) / 2 + grab_y)) \
    mousemove $((x + grab_x + 1)) $((y + grab_y + 1)) \
    mousemove $((x + grab_x)) $((y + grab_y)) mouseup "$button"
  if [ -n "$modifier" ]; then xdotool keyup "$modifier"; fi
}

# Whether the window's centre is on the owner's to the device pixel: where their sizes differ
# by an odd number of pixels the centres are half a pixel apart.
centred_on() {
  local window=$1 owner=$2 x y w h ox oy ow oh
  read -r x y w h < <(window_geometry "$window")
  read -r ox oy ow oh < <(window_geometry "$owner")
  local dx=$((2 * (x - ox) - (ow - w))) dy=$((2 * (y - oy) - (oh - h)))
  ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1))
}

# The About window $1 opened from the main window: the window manager knows it as the main
# window's (WM_TRANSIENT_FOR), and it stays centred on it.
expect_about_over_main() {
  local about=$1 i
  xprop -id "$about" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$MAIN")\$" ||
    fail "the About window is not the main window's: $(xprop -id "$about" WM_TRANSIENT_FOR)"
  wait_until "$STEP_TIMEOUT" centred_on "$about" "$MAIN" ||
    fail "the About window at $(window_geometry "$about") is not centred on the main window at $(window_geometry "$MAIN")"
  for i in 1 2 3 4 5; do
    centred_on "$about" "$MAIN" || fail "the About window moved to $(window_geometry "$about")"
    sleep 0.1
  done
  note "ok: About at $(window_geometry "$about") over the main window at $(window_geometry "$MAIN")"
}

# Windows of the program that are shown: the main window, and a list or dialog it opened.
program_window_count() {
  xdotool search --onlyvisible --classname '^morvane$' 2>/dev/null | wc -l
}

popup_open() { [ "$(program_window_count)" -gt 1 ]; }
popup_closed() { [ "$(program_window_count)" -eq 1 ]; }

# Opens the direction list and picks entry 0 (".cat to .fxi") or 1 (".fxi to .cat") with
# the arrow keys, as a person does.
choose_direction() {
  local key
  [ "$1" -eq 0 ] && key=Up || key=Down
  click_direction_list
  wait_until "$STEP_TIMEOUT" popup_open || fail "the direction list did not open"
  xdotool key "$key" Return
  wait_until "$STEP_TIMEOUT" popup_closed || fail "the direction list did not close"
}

# Selects a pane's whole text and copies it.
copy_pane() {
  "click_${1}_pane"
  xdotool key ctrl+a ctrl+c
}

# A session bus of the test alone, its socket in the test's runtime folder; the
# accessibility bus and its registry are started on it when first asked for (their socket
# goes to the runtime folder too), and end with it.
start_session_bus() {
  local address="$DESKTOP_WORK/bus-address"
  dbus-daemon --session --nofork --nopidfile --address="unix:dir=$XDG_RUNTIME_DIR" \
    --print-address=1 >"$address" \
    2>"$DESKTOP_WORK/dbus.log" &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" test -s "$address" || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
  export DBUS_SESSION_BUS_ADDRESS
}

screenshot() {
  timeout "$STEP_TIMEOUT" import -window "$1" "$SHOTS/$2.png" || fail "no screenshot of $2"
  note "screenshot: $SHOTS/$2.png"
}

# The title row's gaps that no control covers, inside the window's border, in logical
# pixels "left right": between the pin and the title strip, and between the strip and the
# roll-up image, from the top border to the line that closes the rolled-up frame.
TITLE_ROW_GAPS=("$((270 / TWIPS_PER_PIXEL)) $((360 / TWIPS_PER_PIXEL))"
  "$(((360 + 6615) / TWIPS_PER_PIXEL)) $((7080 / TWIPS_PER_PIXEL))")
GAP_TOP=1
GAP_BOTTOM=$((270 / TWIPS_PER_PIXEL))

# Whether every device pixel of the title row's gaps in the picture $1 (a file), of the
# main window at device (x, y) at scale s, shows the window's background colour.
title_row_clean() {
  local shot=$1 x=$2 y=$3 scale=$4 gap left right crop answer
  for gap in "${TITLE_ROW_GAPS[@]}"; do
    read -r left right <<<"$gap"
    crop=$(awk -v x="$x" -v y="$y" -v s="$scale" -v l="$left" -v r="$right" \
      -v t="$GAP_TOP" -v b="$GAP_BOTTOM" 'function up(v) { return v == int(v) ? v : int(v) + 1 }
      BEGIN { printf "%dx%d+%d+%d", int(r * s) - up(l * s), int(b * s) - up(t * s),
        x + up(l * s), y + up(t * s) }')
    answer=$(convert "$shot" -crop "$crop" +repage -depth 8 \
      -format '%k %[hex:p{0,0}]' info:)
    [ "$answer" = "1 A1C9A1" ] || { note "gap $crop of $shot: colours, first: $answer"; return 1; }
  done
}

# "x y w h" of the pixels that differ between the pictures in files $1 and $2, leaving out
# the rectangles given after them as "x0,y0 x1,y1"; w and h are 0 where none differ. With
# CHANGE_FUZZ set, pixels that differ by at most that many percent count as unchanged.
pictures_changed_box() {
  local before=$1 after=$2 rect draw=()
  shift 2
  for rect in "$@"; do draw+=(-draw "rectangle $rect"); done
  convert "$before" "$after" -compose difference -composite \
    -fill black "${draw[@]}" -bordercolor black -border 1 -fuzz "${CHANGE_FUZZ:-0}%" -format '%@' info: |
    awk -F'[x+]' '{ print $3 - 1, $4 - 1, $1, $2 }'
}

# Whether the pixels changed since picture $1 (taken now as $2) make a box that satisfies
# an arithmetic test on x, y, w, h; the rest are the rectangles left out. The test script
# takes its pictures with shoot_output NAME and finds what changed with changed_box.
change_satisfies() {
  local before=$1 now=$2 test=$3 x y w h
  shift 3
  shoot_output "$now" || return 1
  read -r x y w h < <(changed_box "$before" "$now" "$@") || return 1
  (($test))
}

# Another platform's build of the program (tests/windows: morvane.exe under Wine) is reached
# by steps of its own where they differ from the ones above.
if [ -n "${DESKTOP_PLATFORM:-}" ]; then source "$DESKTOP_PLATFORM"; fi

# drag_until MOVE X Y DX DY COMMAND...: presses the left button at (X, Y), moves the pointer
# by (DX, DY) with MOVE (a function taking x and y) until COMMAND succeeds, and lets go. A
# compositor moves a window only once the program has handed it the move, so until then
# the pointer goes on moving, a pixel to and fro.
drag_until() {
  local move=$1 x=$2 y=$3 dx=$4 dy=$5 deadline=$((SECONDS + STEP_TIMEOUT)) step=0
  shift 5
  "$move" "$x" "$y"
  xdotool mousedown 1
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      xdotool mouseup 1
      return 1
    fi
    step=$((1 - step))
    "$move" $((x + dx + step)) $((y + dy + step))
    "$move" $((x + dx)) $((y + dy))
  done
  xdotool mouseup 1
}
