#!/usr/bin/env bash
# Both windows on a scaled screen (2560 x 1600, Qt's scale factor, or Xft.dpi): each has
# a whole black border on all four sides, is as large as its logical size times the scale
# rounded, snaps exactly onto each screen edge (no device pixel between window and edge,
# none over it), and rolls up to its title row with the frame closed below it.
#
# Usage: scale_test.sh FACTOR        QT_SCALE_FACTOR=FACTOR
#        scale_test.sh xft-dpi DPI   Xft.dpi set to DPI (96 is 1.0)
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

SCREEN_WIDTH=2560
SCREEN_HEIGHT=1600
source "$(dirname "$0")/desktop_lib.sh"

if [ "$1" = xft-dpi ]; then
  dpi=$2
  factor=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
  name=xft-dpi-$dpi
else
  factor=$1
  name=scale-$factor
fi

# Device pixels of a logical length (or place), rounded half up as Qt rounds window sizes.
device() { awk -v l="$1" -v f="$factor" 'BEGIN { printf "%d\n", int(l * f + 0.5) }'; }


# The grab on both title labels, a point well inside each, in device pixels from the
# window's corner; and a drop 4 logical pixels (60 twips) short of an edge, which snaps.
GRAB_X=$(device 100)
GRAB_Y=$(device 9)
SHORT=$(device 4)

# Number of pixels in each outermost row and column of a PNG that are not black.
edge_pixels_not_black() {
  local file=$1 w h
  read -r w h < <(convert "$file" -format '%w %h\n' info:)
  count() {
    convert "$file" -crop "$1" +repage -depth 8 txt:- | tail -n +2 | grep -vc '#000000' || true
  }
  echo "top $(count "${w}x1+0+0"), bottom $(count "${w}x1+0+$((h - 1))")," \
    "left $(count "1x${h}+0+0"), right $(count "1x${h}+$((w - 1))+0")"
}

has_whole_border() {
  timeout 10 import -window "$1" "$DESKTOP_WORK/border.png" &&
    [ "$(edge_pixels_not_black "$DESKTOP_WORK/border.png")" = "top 0, bottom 0, left 0, right 0" ]
}

expect_whole_border() {
  local window=$1 what=$2
  if ! wait_until "$STEP_TIMEOUT" has_whole_border "$window"; then
    fail "$what: pixels off the border: $(edge_pixels_not_black "$DESKTOP_WORK/border.png")"
  fi
}

# Whether the window's geometry (x y w h, device pixels) satisfies an arithmetic test.
place_satisfies() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  (($2))
}

# Waits until the window's geometry satisfies the test, then checks that it keeps it.
expect_place() {
  local window=$1 test=$2 what=$3
  wait_until "$STEP_TIMEOUT" place_satisfies "$window" "$test" ||
    fail "$what: window at $(window_geometry "$window"), wanted $test"
  expect_geometry_stays "$window" "$(window_geometry "$window")" "$what"
  note "ok: $what ($(window_geometry "$window"))"
}

# Drags a window by its title label so that, followed exactly, its top left corner would
# end at (x, y) on the screen, in device pixels.
drag_to() {
  local window=$1 x=$2 y=$3 wx wy _
  read -r wx wy _ < <(window_geometry "$window")
  xdotool mousemove $((wx + GRAB_X)) $((wy + GRAB_Y)) mousedown 1 \
    mousemove $(((wx + x) / 2 + GRAB_X)) $(((wy + y) / 2 + GRAB_Y)) \
    mousemove $((x + GRAB_X + 1)) $((y + GRAB_Y + 1)) \
    mousemove $((x + GRAB_X)) $((y + GRAB_Y)) mouseup 1
}

# Drags the window into each corner of the screen, each time 4 logical pixels short of
# both edges: all four edges are met exactly. It ends in the top left corner.
snap_into_corners() {
  local window=$1 what=$2 w h
  read -r _ _ w h < <(window_geometry "$window")
  drag_to "$window" $((SCREEN_WIDTH - w - SHORT)) "$SHORT"
  expect_place "$window" "x + w == $SCREEN_WIDTH && y == 0" "$what snaps onto the top and right edges"
  drag_to "$window" $((SCREEN_WIDTH - w - SHORT)) $((SCREEN_HEIGHT - h - SHORT))
  expect_place "$window" "x + w == $SCREEN_WIDTH && y + h == $SCREEN_HEIGHT" \
    "$what snaps onto the bottom and right edges"
  drag_to "$window" "$SHORT" $((SCREEN_HEIGHT - h - SHORT))
  expect_place "$window" "x == 0 && y + h == $SCREEN_HEIGHT" "$what snaps onto the bottom and left edges"
  drag_to "$window" "$SHORT" "$SHORT"
  expect_place "$window" "x == 0 && y == 0" "$what snaps onto the top and left edges"
}

# Clicks a point given in logical pixels inside the window.
click_at() {
  local wx wy _
  read -r wx wy _ < <(window_geometry "$1")
  xdotool mousemove $((wx + $(device "$2"))) $((wy + $(device "$3"))) click 1
}

desktop_begin
if [ -n "${dpi:-}" ]; then
  # Qt takes the screen's density from the X resources, as desktops set it.
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
else
  export QT_SCALE_FACTOR=$factor
fi
start_morvane

want_w=$(device "$MAIN_W")
want_h=$(device "$MAIN_H")
expect_place "$MAIN" "w == $want_w && h == $want_h" "the main window is its size times $factor"
expect_whole_border "$MAIN" "the main window's border"
screenshot "$MAIN" "$name-main-window"
snap_into_corners "$MAIN" "the main window"

# The roll-up image, the middle of its 17 x 17 logical pixels at the top right.
click_at "$MAIN" $((7080 / TWIPS_PER_PIXEL + 8)) 9
small_h=$(device "$SMALL_H")
expect_place "$MAIN" "x == 0 && y == 0 && h == $small_h" "rolled up to the title row, in its place"
expect_whole_border "$MAIN" "the rolled-up window's border"
screenshot "$MAIN" "$name-main-window-rolled-up"
snap_into_corners "$MAIN" "the rolled-up window"
click_at "$MAIN" $((7080 / TWIPS_PER_PIXEL + 8)) 9
expect_place "$MAIN" "x == 0 && y == 0 && h == $want_h" "rolled out again, in its place"
expect_whole_border "$MAIN" "the rolled-out window's border"

# "About", in the frame at the bottom.
click_at "$MAIN" $(((FRAME1_LEFT + 6240 + 975 / 2) / TWIPS_PER_PIXEL)) \
  $(((FRAME1_TOP + 240 + 315 / 2) / TWIPS_PER_PIXEL))
ABOUT=$(find_window '^About Morvane$') || fail "\"About\" opened no About window"
wait_until "$STEP_TIMEOUT" window_is_viewable "$ABOUT" || fail "the About window is not shown"
expect_place "$ABOUT" "w == $(device "$ABOUT_W") && h == $(device "$ABOUT_H")" \
  "the About window is its size times $factor"
expect_about_over_main "$ABOUT"
expect_whole_border "$ABOUT" "the About window's border"
screenshot "$ABOUT" "$name-about-window"
snap_into_corners "$ABOUT" "the About window"
xdotool key Return
wait_until "$STEP_TIMEOUT" window_is_gone '^About Morvane$' || fail "Enter did not close the About window"
note "PASS: $name"
