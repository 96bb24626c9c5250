#!/usr/bin/env bash
# The main window as a screen reader meets it over AT-SPI: a session bus, the
# accessibility bus it starts, and accessibility_client.py as the reader (python3-pyatspi).
#
# Usage: accessibility_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

# A session bus of this test alone, its socket in the test's runtime folder; the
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

command -v dbus-daemon >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  fail "missing dbus, at-spi2-core or python3-pyatspi: ./dev installs them"

desktop_begin
start_session_bus
# Qt then serves the accessibility bus without waiting for a screen reader to ask.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
printf 'Mv' >"$DESKTOP_WORK/program.txt"
clipboard_put "$DESKTOP_WORK/program.txt"
start_morvane
screenshot "$MAIN" main-window-accessibility
STEP_TIMEOUT=$STEP_TIMEOUT /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" \
  "$MORVANE_PID" "$MAIN" || fail "the accessibility client found a fault"
note "PASS: accessibility"
