#!/usr/bin/env bash
# Start-up while the clipboard's owner never answers: the window is on the screen before
# the clipboard is asked for its text, the status line says the clipboard is being read,
# the owner is asked once (one timeout, not one per text format), and then the window
# works as usual.
#
# Usage: silent_clipboard_test.sh OWNER   (OWNER: the silent_clipboard_owner program)

owner_program=${1:?the silent clipboard owner program}
source "$(dirname "$0")/desktop_lib.sh"

owner_log() { cat "$DESKTOP_WORK/owner.log" 2>/dev/null; }
owner_holds_clipboard() { owner_log | grep -qx owner; }
owner_was_asked() { owner_log | grep -qx request; }
owner_requests() { owner_log | grep -cx request || true; }

desktop_begin
[ -x "$owner_program" ] || fail "no program at $owner_program"
"$owner_program" >"$DESKTOP_WORK/owner.log" 2>&1 &
STARTED_PIDS+=($!)
wait_until "$STEP_TIMEOUT" owner_holds_clipboard || fail "the silent owner did not take the clipboard"

launch_morvane
wait_until "$STEP_TIMEOUT" owner_was_asked || fail "Morvane did not ask the clipboard's owner"
# Asked only once the window is on the screen: it must be there already.
MAIN=$(visible_windows_named '^Morvane$' | head -n 1)
[ -n "$MAIN" ] || fail "the clipboard was read before the window was shown"
# Until the read gives up (one timeout, 10 s) the status line says what the
# window waits for; then it is cleared.
wait_until "$STEP_TIMEOUT" status_line_has_text ||
  fail "the status line did not say that the clipboard is being read"
screenshot "$MAIN" main-window-silent-clipboard
find_main_window
wait_until "$STEP_TIMEOUT" status_line_is_blank ||
  fail "the status line is not cleared after the clipboard was read"
requests=$(owner_requests)
[ "$requests" -eq 1 ] || fail "the clipboard's owner was asked $requests times, not once"

# The window takes keys as usual; the copy takes the clipboard over.
click_source_pane
xdotool type --delay 20 'Lbl 1'
printf 'Lbl 1' >"$DESKTOP_WORK/typed.expected"
copy_pane source
expect_clipboard "$DESKTOP_WORK/typed.expected" "the typed text was not copied"
note "PASS: the window came first and asked a silent clipboard once"
