#!/usr/bin/env bash
# Start-up with a clipboard owner that makes trouble: the window answers the window
# manager's ping throughout, and the text comes exactly or the status line says why not.
#
# Usage: clipboard_owner_test.sh OWNER PING CASE
#   OWNER  the silent_clipboard_owner program, PING the window_ping one
#   CASE menu          a right click into the source pane while a slow owner keeps the read
#                      waiting opens the edit menu at once; its Paste puts the text in when
#                      it comes, and the owner is asked once
#        late          an answer that comes after the read gave up is taken off the X
#                      server as it comes, and the pane stays as it was
#        incr-append   an owner that writes the pieces of a large text without waiting for
#        incr-replace  each to be taken (appending, or replacing the last), 3 s after it is
#                      asked: the text comes whole (appended, it must), or the pane stays
#                      empty and the status line says so
#        large         a text of 50 MB: the window answers while it comes in, and the
#                      codes are exact
#        focus         the clipboard is handed over only once the window has the focus, as
#                      Wayland compositors do for Xwayland: the window, shown without the
#                      focus, waits for it, and then the text comes
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

owner_program=${1:?the clipboard owner program}
ping_program=${2:?the window ping program}
case_name=${3:?the case}
source "$(dirname "$0")/desktop_lib.sh"

# A window held up by the clipboard waits seconds (a request's timeout); one that answers
# does so in milliseconds, and well within this on a loaded machine.
PING_BOUND_MS=2000

owner_log() { cat "$DESKTOP_WORK/owner.log" 2>/dev/null; }
owner_says() { owner_log | grep -qx "$1"; }
# Requests of Morvane's, not of the test's own xclip.
owner_requests() { owner_log | grep '^requestor ' | grep -cv ' XCLIP_OUT$' || true; }

# start_owner OPTION... : the test owner with these options, once it holds the clipboard.
start_owner() {
  "$owner_program" "$@" >"$DESKTOP_WORK/owner.log" 2>&1 &
  STARTED_PIDS+=($!)
}
wait_for_owner() {
  wait_until "$STEP_TIMEOUT" owner_says owner || fail "the test owner did not take the clipboard"
}

expect_ping() {
  local took
  took=$("$ping_program" "$MAIN" "$PING_BOUND_MS") || fail "the window did not answer a ping $1"
  note "ping $1: $took ms"
}

# The source pane's codes, by a copy, after "x" typed at its end.
expect_source_then_x() {
  click_source_pane
  xdotool key ctrl+End
  xdotool type x
  xdotool key ctrl+a ctrl+c
  expect_clipboard "$1" "$2"
}

# The window shown and painted, the read under way.
reading_window() {
  find_main_window
  wait_until "$STEP_TIMEOUT" main_window_painted || fail "the main window was never painted"
  wait_until "$STEP_TIMEOUT" status_line_has_text ||
    fail "the status line does not say that the clipboard is being read"
}

case_menu() {
  printf 'Lbl 1\r\nA\rB\r\nGoto 1\r\n' >"$DESKTOP_WORK/menu.txt"
  # Long after the menu has been used; Qt's own clipboard would wait for it.
  start_owner --answer-after 12000 "$DESKTOP_WORK/menu.txt" && wait_for_owner
  launch_morvane
  wait_until "$STEP_TIMEOUT" owner_says request || fail "Morvane did not ask the clipboard's owner"
  reading_window
  expect_ping "during the read"
  xdotool mousemove --window "$MAIN" 120 200 click 3
  expect_ping "after the right click"
  wait_until "$STEP_TIMEOUT" popup_open || fail "the edit menu did not open"
  expect_ping "with the edit menu open"
  screenshot "$MAIN" "clipboard-owner-menu"
  timeout 10 import -window root "$SHOTS/clipboard-owner-menu-screen.png" || true
  # Paste, by its key in the menu: it waits for the text under way.
  xdotool key p
  wait_until "$STEP_TIMEOUT" popup_closed || fail "the edit menu did not close"
  expect_ping "after Paste in the menu"
  owner_says answering && fail "the owner answered before the menu was used: the machine is too slow"
  wait_until 30 owner_says answered || fail "the owner did not answer"
  # The answer is taken in through the event loop, just after the owner gave it.
  wait_until "$STEP_TIMEOUT" source_pane_holds "$DESKTOP_WORK/menu.txt" ||
    expect_clipboard "$DESKTOP_WORK/menu.txt" "the menu's Paste did not put the clipboard's text into the pane"
  [ "$(owner_requests)" -eq 1 ] || fail "the clipboard's owner was asked $(owner_requests) times, not once"
}

case_late() {
  head -c 3000000 /dev/urandom | base64 -w 76 >"$DESKTOP_WORK/late.txt"
  # Just after the read has given up (10 s).
  start_owner --answer-after 11000 "$DESKTOP_WORK/late.txt" && wait_for_owner
  launch_morvane
  wait_until "$STEP_TIMEOUT" owner_says request || fail "Morvane did not ask the clipboard's owner"
  reading_window
  wait_until "$STEP_TIMEOUT" status_line_is_blank || fail "the read did not give up"
  wait_until "$STEP_TIMEOUT" owner_says answered || fail "the owner did not answer"
  local requestor property
  read -r _ requestor property < <(owner_log | grep '^requestor ' | head -n 1)
  [ -n "$property" ] || fail "the owner did not say where the answer went"
  if ! wait_until "$STEP_TIMEOUT" property_gone "$requestor" "$property"; then
    xprop -id "$requestor" >"$DESKTOP_WORK/requestor.properties" 2>&1 || true
    fail "the late answer stays on window $requestor ($property)"
  fi
  expect_ping "after the late answer"
  printf 'x' >"$DESKTOP_WORK/x.expected"
  expect_source_then_x "$DESKTOP_WORK/x.expected" "the late answer changed the source pane"
}

source_pane_holds() {
  copy_pane source
  wait_until 2 clipboard_equals "$1"
}

property_gone() { xprop -id "$1" "$2" 2>&1 | grep -q 'not found'; }

case_incr() {
  local mode=$1 reading
  head -c 600000 /dev/urandom | base64 -w 76 | sed 's/$/\r/' >"$DESKTOP_WORK/pieces.txt"
  start_owner --incr-without-waiting "$mode" "$DESKTOP_WORK/pieces.txt" && wait_for_owner
  launch_morvane
  wait_until "$STEP_TIMEOUT" owner_says request || fail "Morvane did not ask the clipboard's owner"
  reading_window
  reading=$(status_sum)
  owner_says answering && fail "the owner answered before the test could look: the machine is too slow"
  wait_until "$STEP_TIMEOUT" owner_says answered || fail "the owner did not hand over its pieces"
  # The read has ended once the status line no longer says it reads: blank, or saying why
  # the text is not there.
  wait_until "$STEP_TIMEOUT" status_differs "$reading" || fail "the read did not end"
  # Before the pane is clicked, after which the status line tells the code at the caret.
  local said=no
  if status_line_has_text; then said=yes; fi
  screenshot "$MAIN" "clipboard-owner-incr-$mode"
  { cat "$DESKTOP_WORK/pieces.txt"; printf 'x'; } >"$DESKTOP_WORK/whole.expected"
  printf 'x' >"$DESKTOP_WORK/x.expected"
  click_source_pane
  xdotool key ctrl+End
  xdotool type x
  xdotool key ctrl+a ctrl+c
  if [ "$said" = yes ]; then
    # Appended pieces lose nothing, however fast they come.
    [ "$mode" = replace ] || fail "the status line says the appended pieces did not come whole"
    expect_clipboard "$DESKTOP_WORK/x.expected" \
      "the status line says the text did not come, yet the source pane holds some text"
    note "ok: no text, and the status line says so"
  else
    expect_clipboard "$DESKTOP_WORK/whole.expected" \
      "the status line is blank, yet the source pane does not hold the whole text"
    note "ok: the whole text came"
  fi
}

# A checksum of the status line's picture.
status_sum() {
  timeout 10 import -window "$MAIN" -crop 499x13+3+490 +repage -depth 8 rgb:- | md5sum
}
status_differs() { [ "$(status_sum)" != "$1" ]; }

case_large() {
  # Lines of 76 characters with Windows line breaks, which arrive as they are.
  head -c 37500000 /dev/urandom | base64 -w 76 | sed 's/$/\r/' >"$DESKTOP_WORK/large.txt"
  clipboard_put "$DESKTOP_WORK/large.txt"
  launch_morvane
  find_main_window
  wait_until "$STEP_TIMEOUT" main_window_painted || fail "the main window was never painted"
  local pings=0 deadline=$((SECONDS + 60))
  until status_line_is_blank; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the text did not come in within 60 s"
    expect_ping "while the text comes in"
    pings=$((pings + 1))
  done
  note "the text came in; $pings pings answered meanwhile"
  expect_ping "with the text in"
  copy_pane source
  STEP_TIMEOUT=60 expect_clipboard "$DESKTOP_WORK/large.txt" "the 50 MB text did not arrive exactly"
}

case_focus() {
  # openbox gives a new window no focus: it is shown without it.
  desktop_prepare
  cat >"$DESKTOP_WORK/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>no</focusNew></focus>
</openbox_config>
EOF
  export QT_QPA_PLATFORM=xcb OPENBOX_CONFIG=$DESKTOP_WORK/rc.xml
  start_x_server
  start_window_manager
  printf 'Lbl 1\r\nGoto 1\r\n' >"$DESKTOP_WORK/focus.txt"
  launch_morvane
  MAIN=$(find_window '^Morvane$') || fail "the main window did not appear"
  wait_until "$STEP_TIMEOUT" main_window_painted || fail "the main window was never painted"
  main_window_has_focus && fail "the window has the focus from the start: the test shows nothing"
  wait_until "$STEP_TIMEOUT" status_line_has_text ||
    fail "the status line does not say that the clipboard is being read"
  start_owner --take-on-focus "$MAIN" "$DESKTOP_WORK/focus.txt"
  timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  wait_for_main_focus "the main window did not get the keyboard focus"
  wait_for_owner
  wait_for_clipboard_text
  copy_pane source
  expect_clipboard "$DESKTOP_WORK/focus.txt" "the clipboard's text did not come once the window had the focus"
}

case "$case_name" in
  focus) ;;
  *) desktop_begin ;;
esac
for program in "$owner_program" "$ping_program"; do
  [ -x "$program" ] || fail "no program at $program"
done
case "$case_name" in
  menu | late | large | focus) "case_$case_name" ;;
  incr-append) case_incr append ;;
  incr-replace) case_incr replace ;;
  *) fail "unknown case $case_name" ;;
esac
note "PASS: clipboard owner, $case_name"
