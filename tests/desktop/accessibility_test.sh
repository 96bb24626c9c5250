#!/usr/bin/env bash
# The main window as a screen reader meets it over AT-SPI: a session bus, the
# accessibility bus it starts, and accessibility_client.py as the reader (python3-pyatspi).
#
# Usage: accessibility_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

command -v dbus-daemon >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  fail "missing dbus, at-spi2-core or python3-pyatspi: ./dev installs them"

desktop_begin
start_session_bus
# Qt then serves the accessibility bus without waiting for a screen reader to ask.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# A code 0 in the middle: a screen reader must see the text after it too.
printf 'Mv\0Z' >"$DESKTOP_WORK/program.txt"
clipboard_put "$DESKTOP_WORK/program.txt"
start_morvane
screenshot "$MAIN" main-window-accessibility
STEP_TIMEOUT=$STEP_TIMEOUT /usr/bin/python3 "$(dirname "$0")/accessibility_client.py" \
  "$MORVANE_PID" "$MAIN" || fail "the accessibility client found a fault"
note "PASS: accessibility"
