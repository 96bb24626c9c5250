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
  wait_until "$STEP_TIMEOUT" sway_window "$MAIN_NAME" >/dev/null ||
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
  *) fail "usage: sway_test.sh native | band SCALE" ;;
esac
note "PASS: sway $*"
