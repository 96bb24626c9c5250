# sway nested on the test's X server through wlroots' X11 back end: its output is an X
# window, on which xdotool drives the pointer and the keyboard; the places of windows come
# from sway itself (swaymsg -t get_tree), pictures of the output from grim.
# Sourced after desktop_lib.sh.

SWAY_OUTPUT=X11-1

# sway refuses to run as root (it could not drop the rights for good): the test's root
# runs it as nobody, in a runtime folder of that user's; the program and the tools reach
# its sockets by their full paths.
sway_user_command() {
  if [ "$(id -u)" -eq 0 ]; then
    printf '%s\n' setpriv --reuid=nobody --regid=nogroup --clear-groups
  fi
}

sway_socket_ready() {
  SWAYSOCK=$(find "$SWAY_RUNTIME" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n 1)
  [ -n "$SWAYSOCK" ] && [ -S "$SWAY_RUNTIME/wayland-1" ] && swaymsg -s "$SWAYSOCK" -t get_version >/dev/null
}

# The only window on the test's X server is sway's output.
sway_output_window() {
  SWAY_WINDOW=$(xdotool search --onlyvisible --name '' 2>/dev/null | head -n 1)
  [ -n "$SWAY_WINDOW" ]
}

# start_sway SCALE [WIDTH HEIGHT]: sway with one output of WIDTH x HEIGHT device pixels
# at SCALE, tiling as it does by default, and the lines of SWAY_CONFIG in its configuration
# besides; sets SWAYSOCK, WAYLAND_DISPLAY (a full path),
# SWAY_WINDOW (the output's X window) and XWAYLAND_DISPLAY (sway's X server for X11
# clients, started on the first one).
start_sway() {
  local scale=$1 width=${2:-1024} height=${3:-768}
  command -v sway >/dev/null && command -v grim >/dev/null && command -v swaymsg >/dev/null ||
    fail "sway, swaymsg or grim missing: ./dev installs the packages the desktop tests need"
  # A folder of its own beside the test's: Qt makes the program's runtime folder private.
  SWAY_RUNTIME=$(mktemp -d /tmp/morvane-test.XXXXXX) || fail "no runtime folder under /tmp"
  EXTRA_RUNTIME_DIRS+=("$SWAY_RUNTIME")
  local -a as_user
  mapfile -t as_user < <(sway_user_command)
  if [ "${#as_user[@]}" -gt 0 ]; then chown nobody:nogroup "$SWAY_RUNTIME"; fi
  cat >"$SWAY_RUNTIME/sway.config" <<EOF
output $SWAY_OUTPUT resolution ${width}x${height} scale $scale bg $BACKGROUND solid_color
default_border none
focus_follows_mouse no
exec echo "\$DISPLAY" >$SWAY_RUNTIME/xwayland-display
${SWAY_CONFIG:-}
EOF
  chmod 644 "$SWAY_RUNTIME/sway.config"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$SWAY_RUNTIME" \
    WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1 WLR_RENDERER=pixman WLR_NO_HARDWARE_CURSORS=1 \
    sway -c "$SWAY_RUNTIME/sway.config" >"$DESKTOP_WORK/sway.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" sway_socket_ready || fail "sway did not start"
  export SWAYSOCK
  export WAYLAND_DISPLAY="$SWAY_RUNTIME/wayland-1"
  wait_until "$STEP_TIMEOUT" test -s "$SWAY_RUNTIME/xwayland-display" ||
    fail "sway ran no command of its configuration"
  XWAYLAND_DISPLAY=$(cat "$SWAY_RUNTIME/xwayland-display")
  wait_until "$STEP_TIMEOUT" sway_output_window || fail "sway's output is not shown on the X server"
}

# The windows sway manages, one a line: "tiled|floating x y w h focused shell app_id name",
# x y w h in the output's logical pixels.
sway_windows() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, kind):
    for child in node.get("nodes", []):
        yield from walk(child, kind)
    for child in node.get("floating_nodes", []):
        yield from walk(child, "floating")
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        r = node["rect"]
        yield " ".join(str(v) for v in (kind, r["x"], r["y"], r["width"], r["height"],
            int(node.get("focused", False)), node.get("shell"),
            node.get("app_id") or node.get("window_properties", {}).get("class"),
            node.get("name")))
for line in walk(json.load(sys.stdin), "tiled"):
    print(line)'
}

# The line of sway_windows for the window named exactly $1.
sway_window() {
  sway_windows | awk -v name="$1" '{
    n = $9; for (i = 10; i <= NF; i++) n = n " " $i
  } n == name { print; exit }'
}

sway_has_window() { [ -n "$(sway_window "$1")" ]; }

# Whether the window named $1 ("kind x y w h focused shell app_id" in shell variables)
# satisfies an arithmetic test on x, y, w, h, focused.
sway_window_satisfies() {
  local kind x y w h focused shell app_id _
  read -r kind x y w h focused shell app_id _ < <(sway_window "$1") || return 1
  [ "$kind" = "${3:-floating}" ] && (($2))
}

expect_sway_window() {
  local name=$1 test=$2 what=$3
  wait_until "$STEP_TIMEOUT" sway_window_satisfies "$name" "$test" ||
    fail "$what: sway has $(sway_window "$name" || true), wanted $test; all its windows: $(sway_windows 2>&1)"
  note "ok: $what ($(sway_window "$name"))"
}

# Points on the output in logical pixels, as the pointer reaches them on sway's X window.
sway_pointer_to() {
  local scale=${SWAY_SCALE:-1}
  xdotool mousemove --window "$SWAY_WINDOW" \
    "$(awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }')" \
    "$(awk -v v="$2" -v s="$scale" 'BEGIN { printf "%d", v * s }')"
}

sway_click() {
  sway_pointer_to "$1" "$2"
  xdotool click 1
}

# Keys go to sway's X window, which hands them to the focused client.
sway_keys() {
  xdotool windowfocus --sync "$SWAY_WINDOW" 2>/dev/null || xdotool windowfocus "$SWAY_WINDOW"
  xdotool key "$@"
}

# Presses at (x, y) and moves the pointer by (dx, dy) until the command after them succeeds
# (drag_until), on sway's output.
sway_drag_until() { drag_until sway_pointer_to "$@"; }

# A picture of sway's output in device pixels, into $DESKTOP_WORK/$1.png.
sway_shoot() {
  timeout 10 grim "$DESKTOP_WORK/$1.png"
}

# The number of colours in a part of sway's output, "left top width height" in logical
# pixels at a scale of 1.
sway_colours() {
  sway_shoot colours &&
    convert "$DESKTOP_WORK/colours.png" -crop "${3}x${4}+${1}+${2}" +repage -format %k info:
}
