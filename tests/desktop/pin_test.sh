#!/usr/bin/env bash
# The pin image keeps the main window above all others: one click sets the window
# manager's _NET_WM_STATE_ABOVE, the next clears it; neither moves nor resizes the window.
#
# Usage: pin_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"

desktop_begin
start_morvane
geometry=$(window_geometry "$MAIN")
stacks_normally || fail "the window stays on top before the pin is clicked"

click_pin
wait_until "$STEP_TIMEOUT" stays_on_top || fail "the first click did not keep the window on top"
expect_geometry_stays "$MAIN" "$geometry" "pinning moved the window"
screenshot "$MAIN" main-window-pinned

click_pin
wait_until "$STEP_TIMEOUT" stacks_normally || fail "the second click did not release the window"
expect_geometry_stays "$MAIN" "$geometry" "releasing moved the window"

# And once more, so the toggle does not stop after one round.
click_pin
wait_until "$STEP_TIMEOUT" stays_on_top || fail "the third click did not keep the window on top"
note "PASS: stay on top"
