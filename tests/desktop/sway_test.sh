#!/usr/bin/env bash
# The program on sway, a tiling Wayland compositor, nested on a private X server; the
# session offers X11 as well (sway's Xwayland), as a user's does.
#
# Usage: sway_test.sh native     no platform chosen: the program is a Wayland client of
#                                sway's, floats at its own size, is dragged by its title
#                                strip, rolls up with F11, and About comes back to the
#                                front with the keys (Escape, Ctrl+W, Return) after a
#                                click on the main window
#        sway_test.sh band SCALE at output scale SCALE, rolling up and out leaves no
#                                stale pixels in the title row
#        sway_test.sh clipboard-unfocused FOCUS_KEEPER wayland | x11 [drop]
#                                the program starts without the focus, another program's
#                                window (FOCUS_KEEPER, the text_drag_source program) keeping
#                                it, while a Wayland client holds the clipboard; as a Wayland
#                                client of sway's or through its Xwayland (as the user sway
#                                runs as), the source pane gets the clipboard's text exactly
#                                once the user has clicked the window; with drop, a text
#                                dropped from the other window before that stays alone
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"
source "$(dirname "$0")/sway_lib.sh"

BACKGROUND='#204060'
MAIN_NAME='Morvane'
ABOUT_NAME='About Morvane'

# Starts the program with the rest of the arguments as its environment's changes and
# waits until sway shows its main window.
start_program() {
  env -u QT_QPA_PLATFORM DISPLAY="$XWAYLAND_DISPLAY" "$@" "$MORVANE" \
    >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" sway_has_window "$MAIN_NAME" ||
    fail "sway shows no window of the program: $(sway_windows)"
}

expect_floating_at_size() {
  expect_sway_window "$MAIN_NAME" "w == MAIN_W && h == MAIN_H" \
    "the main window floats at its own size over sway's tiling"
}

main_place() {
  local _k x y _
  read -r _k x y _ < <(sway_window "$MAIN_NAME")
  echo "$x" "$y"
}

# Opens About from the main window at (wx, wy), clicks the main window's result pane
# (which About does not cover), and closes About with the keys given.
about_keeps_keys() {
  local wx=$1 wy=$2
  shift 2
  sway_click $((wx + (FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL)) \
    $((wy + (FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
  expect_sway_window "$ABOUT_NAME" "w == ABOUT_W && h == ABOUT_H && focused" "About is shown"
  sway_shoot about-open && cp "$DESKTOP_WORK/about-open.png" "$SHOTS/sway-about-open.png"
  sway_click $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  # The program answers the click by giving the focus back to About.
  expect_sway_window "$ABOUT_NAME" "focused" "About has the focus again after a click on the main window"
  sway_shoot about-after-click && cp "$DESKTOP_WORK/about-after-click.png" "$SHOTS/sway-about-after-click.png"
  sway_keys "$@"
  wait_until "$STEP_TIMEOUT" bash -c '! sway_window "$1" | grep -q .' _ "$ABOUT_NAME" ||
    fail "$* did not close About after a click on the main window: $(sway_windows)"
  note "ok: $* closed About after a click on the main window"
}
export -f sway_window sway_windows

native() {
  start_sway 1
  start_program WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
  expect_sway_window "$MAIN_NAME" "1" "the program shows its window"
  sway_window "$MAIN_NAME" | grep -q ' xdg_shell ' ||
    fail "the program did not choose Wayland under sway: $(sway_window "$MAIN_NAME")"
  note "ok: the program chose Wayland under sway"
  expect_floating_at_size
  sway_shoot main && cp "$DESKTOP_WORK/main.png" "$SHOTS/sway-main.png"

  local wx wy
  read -r wx wy < <(main_place)
  local dx=150 dy=80
  [ $((wx + MAIN_W + dx)) -le 1024 ] || dx=-150
  [ $((wy + MAIN_H + dy)) -le 768 ] || dy=-80
  sway_drag_until $((wx + 100)) $((wy + 9)) "$dx" "$dy" \
    sway_window_satisfies "$MAIN_NAME" "x == $((wx + dx)) && y == $((wy + dy))" ||
    fail "dragging the title strip did not move the window: $(sway_window "$MAIN_NAME"), from $wx $wy by $dx $dy"
  wx=$((wx + dx)) wy=$((wy + dy))
  expect_sway_window "$MAIN_NAME" "x == $wx && y == $wy && w == MAIN_W && h == MAIN_H" \
    "the title strip dragged the window by $dx $dy"

  about_keeps_keys "$wx" "$wy" Escape
  about_keeps_keys "$wx" "$wy" ctrl+w
  about_keeps_keys "$wx" "$wy" Return

  sway_click $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  sway_keys F11
  expect_sway_window "$MAIN_NAME" "x == $wx && y == $wy && w == MAIN_W && h == SMALL_H" \
    "F11 rolled the window up to its title row"
  sway_keys F11
  expect_sway_window "$MAIN_NAME" "x == $wx && y == $wy && w == MAIN_W && h == MAIN_H" \
    "F11 rolled it out again"
}

# The main window at (x, y): painted once its title strip shows the gradient; its status line
# (499 x 13 pixels at (3, 490)) shows one colour while it is empty.
main_painted_at() { [ "$(sway_colours $(($1 + 32)) $(($2 + 1)) 427 17)" -gt 16 ]; }
status_picture_at() {
  sway_shoot status &&
    convert "$DESKTOP_WORK/status.png" -crop "499x13+$(($1 + 3))+$(($2 + 490))" +repage -depth 8 rgb:- |
    md5sum
}
status_line_blank_at() { [ "$(sway_colours $(($1 + 3)) $(($2 + 490)) 499 13)" = 1 ]; }

# The clipboard through the copy of the source pane of the main window at (x, y), as a
# Wayland client reads it.
copy_source_pane_at() {
  sway_click $(($1 + 60)) $(($2 + 60))
  sway_keys ctrl+a ctrl+c
}
wayland_clipboard_get() { WAYLAND_DISPLAY="$WAYLAND_SOCKET" timeout 5 wl-paste -n; }

# The program starts while another program's window has the focus (sway's no_focus keeps it
# from the program's window) and a Wayland client holds the clipboard: sway offers the
# clipboard only to the focused window. Once the user clicks the window, the source pane gets
# the clipboard's text exactly; a text put on the clipboard after the user has changed the
# pane leaves the pane as the user made it.
clipboard_unfocused() {
  local keeper=$1 platform=$2 first=${3:-}
  [ -x "$keeper" ] || fail "no program at $keeper"
  SWAY_CONFIG="no_focus [title=\"^$MAIN_NAME\$\"]"
  start_sway 1
  WAYLAND_SOCKET=$WAYLAND_DISPLAY
  write_stand_in_text "$DESKTOP_WORK/clipboard.txt" "$DESKTOP_WORK/source.expected"
  wayland_clipboard_put "$DESKTOP_WORK/clipboard.txt"
  env -u DISPLAY QT_QPA_PLATFORM=wayland "$keeper" DROPPED >"$DESKTOP_WORK/keeper.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" keeper_active || fail "the other program's window did not get the focus"
  if [ "$platform" = wayland ]; then
    start_program WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
  else
    start_x11_program
    on_sway_x xdpyinfo >/dev/null || fail "the test's X11 clients cannot reach sway's Xwayland"
    x11_clipboard_has_owner && fail "sway hands the clipboard to Xwayland while a Wayland window has the focus: the test shows nothing"
  fi
  expect_floating_at_size
  local wx wy
  read -r wx wy < <(main_place)
  wait_until "$STEP_TIMEOUT" main_painted_at "$wx" "$wy" || fail "the main window was never painted"
  status_line_blank_at "$wx" "$wy" && fail "the status line does not say that the clipboard is being read"
  sway_window_satisfies "$MAIN_NAME" "!focused" && keeper_active ||
    fail "the program's window took the focus at start: $(sway_windows)"
  sway_shoot unfocused && cp "$DESKTOP_WORK/unfocused.png" "$SHOTS/sway-$platform-clipboard-unfocused.png"
  note "ok: the window is shown without the focus, reading the clipboard"
  if [ "$first" = drop ]; then
    drop_first "$wx" "$wy"
    return
  fi

  # On the window's background beside the source pane's caption, which moves no caret
  # (whose code's hint would show in the status line).
  sway_click $((wx + 150)) $((wy + 28))
  expect_sway_window "$MAIN_NAME" "focused" "a click gave the program's window the focus"
  wait_until "$STEP_TIMEOUT" status_line_blank_at "$wx" "$wy" ||
    fail "the status line still says the clipboard is being read once the window has the focus"
  sway_shoot focused && cp "$DESKTOP_WORK/focused.png" "$SHOTS/sway-$platform-clipboard-focused.png"
  copy_source_pane_at "$wx" "$wy"
  reads_until "the clipboard" wayland_clipboard_get "$DESKTOP_WORK/source.expected" ||
    fail "the source pane does not hold the clipboard's text once the window has the focus"
  note "ok: the clipboard's text came once the window had the focus"

  sway_keys ctrl+End x
  { cat "$DESKTOP_WORK/source.expected"; printf x; } >"$DESKTOP_WORK/typed.expected"
  printf 'Goto 2\r\n' >"$DESKTOP_WORK/later.txt"
  wayland_clipboard_put "$DESKTOP_WORK/later.txt"
  copy_source_pane_at "$wx" "$wy"
  reads_until "the clipboard" wayland_clipboard_get "$DESKTOP_WORK/typed.expected" ||
    fail "a later text on the clipboard changed the source pane"
  note "ok: a later text on the clipboard left the source pane as the user made it"
}

# Before the window has the focus, the user drops a text from the other program's window
# into the source pane: the text stays alone, and once the window has the focus the status
# line says that the clipboard's text was left out.
drop_first() {
  local wx=$1 wy=$2 kx ky i
  swaymsg '[title="^drag source$"] move position 20 20' >/dev/null
  expect_sway_window "drag source" "x + w < $wx && y + h < $wy" "the other program's window is clear of the program's"
  read -r _ kx ky _ < <(sway_window "drag source")
  sway_pointer_to $((kx + 80)) $((ky + 40))
  xdotool mousedown 1
  sway_pointer_to $((kx + 90)) $((ky + 45))
  sway_pointer_to $((kx + 100)) $((ky + 50))
  wait_until "$STEP_TIMEOUT" grep -qx dragging "$DESKTOP_WORK/keeper.log" || fail "the drag did not begin"
  for i in 1 2 3 4 5 6 7 8; do
    sway_pointer_to $((kx + 100 + (wx + 120 - kx - 100) * i / 8)) $((ky + 50 + (wy + 200 - ky - 50) * i / 8))
  done
  sway_pointer_to $((wx + 121)) $((wy + 201))
  sway_pointer_to $((wx + 120)) $((wy + 200))
  xdotool mouseup 1
  wait_until "$STEP_TIMEOUT" grep -qx 'copied\|moved\|ignored' "$DESKTOP_WORK/keeper.log" || fail "the drag did not end"
  grep -qx copied "$DESKTOP_WORK/keeper.log" || fail "the drop was not taken as a copy: $(cat "$DESKTOP_WORK/keeper.log")"
  sway_window_satisfies "$MAIN_NAME" "!focused" || fail "the drop gave the program's window the focus: the test shows nothing"
  sway_shoot dropped && cp "$DESKTOP_WORK/dropped.png" "$SHOTS/sway-$platform-clipboard-dropped.png"
  local reading
  reading=$(status_picture_at "$wx" "$wy")
  sway_click $((wx + 150)) $((wy + 28))
  expect_sway_window "$MAIN_NAME" "focused" "a click gave the program's window the focus"
  wait_until "$STEP_TIMEOUT" eval '[ "$(status_picture_at "$wx" "$wy")" != "$reading" ]' ||
    fail "the status line still says the clipboard is being read once the window has the focus"
  ! status_line_blank_at "$wx" "$wy" || fail "the status line does not say that the clipboard's text was left out"
  sway_shoot notice && cp "$DESKTOP_WORK/notice.png" "$SHOTS/sway-$platform-clipboard-notice.png"
  printf DROPPED >"$DESKTOP_WORK/dropped.expected"
  copy_source_pane_at "$wx" "$wy"
  reads_until "the clipboard" wayland_clipboard_get "$DESKTOP_WORK/dropped.expected" ||
    fail "the dropped text is not alone in the source pane"
}

# The program through sway's Xwayland. That one takes X11 clients of sway's user only, and
# sway runs as another user under root (sway_user_command): the program and the X11
# clients of the test run as that user too, with a home and a runtime folder of theirs.
start_x11_program() {
  local -a as_user
  mapfile -t as_user < <(sway_user_command)
  X11_HOME=$(mktemp -d /tmp/morvane-test.XXXXXX) || fail "no folder under /tmp"
  EXTRA_RUNTIME_DIRS+=("$X11_HOME")
  mkdir -m 700 "$X11_HOME/runtime"
  if [ "${#as_user[@]}" -gt 0 ]; then chown -R nobody:nogroup "$X11_HOME"; fi
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$X11_HOME" XDG_RUNTIME_DIR="$X11_HOME/runtime" \
    DISPLAY="$XWAYLAND_DISPLAY" QT_QPA_PLATFORM=xcb "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" sway_has_window "$MAIN_NAME" ||
    fail "sway shows no window of the program: $(sway_windows)"
  [[ "$(sway_window "$MAIN_NAME")" == *" xwayland "* ]] ||
    fail "the program is not an X11 client of sway's: $(sway_window "$MAIN_NAME")"
}
on_sway_x() {
  local -a as_user
  mapfile -t as_user < <(sway_user_command)
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$X11_HOME" DISPLAY="$XWAYLAND_DISPLAY" "$@"
}
x11_clipboard_has_owner() { on_sway_x timeout 5 xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1; }

band() {
  local scale=$1
  SWAY_SCALE=$scale
  local size
  size=$(awk -v s="$scale" 'BEGIN { printf "%d %d", 640 * s, 560 * s }')
  # shellcheck disable=SC2086
  start_sway "$scale" $size
  start_program WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
  expect_floating_at_size
  local wx wy dx dy
  read -r wx wy < <(main_place)
  dx=$(awk -v v="$wx" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }')
  dy=$(awk -v v="$wy" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }')
  sway_shoot full || fail "no picture of sway's output"
  title_row_clean "$DESKTOP_WORK/full.png" "$dx" "$dy" "$scale" || fail "the title row has stale pixels before rolling up"
  sway_click $((wx + 4 * MAIN_W / 5)) $((wy + 60))
  sway_keys F11
  expect_sway_window "$MAIN_NAME" "w == MAIN_W && h == SMALL_H" "rolled up"
  wait_until "$STEP_TIMEOUT" eval 'sway_shoot up && title_row_clean "$DESKTOP_WORK/up.png" "$dx" "$dy" "$scale"' ||
    { cp "$DESKTOP_WORK/up.png" "$SHOTS/sway-band-$scale-up.png"; fail "rolled up at scale $scale, the title row has stale pixels (picture: $SHOTS/sway-band-$scale-up.png)"; }
  cp "$DESKTOP_WORK/up.png" "$SHOTS/sway-band-$scale-up.png"
  sway_keys F11
  expect_sway_window "$MAIN_NAME" "w == MAIN_W && h == MAIN_H" "rolled out"
  wait_until "$STEP_TIMEOUT" eval 'sway_shoot out && title_row_clean "$DESKTOP_WORK/out.png" "$dx" "$dy" "$scale"' ||
    { cp "$DESKTOP_WORK/out.png" "$SHOTS/sway-band-$scale-out.png"; fail "rolled out at scale $scale, the title row has stale pixels (picture: $SHOTS/sway-band-$scale-out.png)"; }
  cp "$DESKTOP_WORK/out.png" "$SHOTS/sway-band-$scale-out.png"
  note "ok: no stale pixels in the title row at scale $scale, rolled up and out"
}

desktop_prepare
start_x_server
case "${1:-}" in
  native) native ;;
  band) band "$2" ;;
  clipboard-unfocused) clipboard_unfocused "$2" "$3" "${4:-}" ;;
  *) fail "usage: sway_test.sh native | band SCALE | clipboard-unfocused FOCUS_KEEPER wayland|x11 [drop]" ;;
esac
note "PASS: sway $*"
