#!/usr/bin/env bash
# What the X server and the window manager say of a window, for the desktop tests in shell
# and in Python alike.
#
#   window_state.sh geometry WINDOW         prints "x y width height" in screen pixels
#   window_state.sh on-top WINDOW           succeeds if the window manager keeps it above
#   window_state.sh stacks-normally WINDOW  succeeds if it has a state and that is not above
#   window_state.sh pixel WINDOW X Y        prints the window's pixel at (X, Y) as "r,g,b"
set -euo pipefail
command=$1 window=$2

case $command in
  geometry)
    xwininfo -id "$window" | awk '
      /Absolute upper-left X:/ { x = $NF }
      /Absolute upper-left Y:/ { y = $NF }
      /^ *Width:/ { w = $NF }
      /^ *Height:/ { h = $NF }
      END { print x, y, w, h }'
    ;;
  on-top)
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
    ;;
  stacks-normally)
    state=$(xprop -id "$window" _NET_WM_STATE)
    ! grep -q _NET_WM_STATE_ABOVE <<<"$state"
    ;;
  pixel)
    timeout 10 import -window "$window" -crop "1x1+$3+$4" +repage -depth 8 txt:- |
      sed -n 's/^0,0: *(\([0-9]*,[0-9]*,[0-9]*\)).*/\1/p'
    ;;
  *)
    echo "window_state.sh: no command $command" >&2
    exit 2
    ;;
esac
