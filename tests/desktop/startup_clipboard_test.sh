#!/usr/bin/env bash
# Start-up while the clipboard's owner takes its time (it answers 5 s after it is asked):
# the window answers the user at once meanwhile, and what the user does to the source pane
# first wins over the clipboard's text that arrives after it.
#
# Usage: startup_clipboard_test.sh OWNER DRAG_SOURCE CASE
#   OWNER        the silent_clipboard_owner program, DRAG_SOURCE the text_drag_source one
#   CASE type    text typed into the source pane during the read stays, alone
#        paste   Ctrl+V during the read pastes the clipboard's text once
#        drop    text dropped from another program during the read stays, alone
#        convert "Convert!" during the read converts the empty pane; the text then comes
#        title   dragging the title strip during the read moves the window at once
#        close   Ctrl+W during the read ends the program at once
#        codes   code 0 at the end of the clipboard's text, or inside it, arrives at start,
#                and so does a large text
# (MORVANE, DESKTOP_WORK and SHOTS in the environment)

owner_program=${1:?the clipboard owner program}
drag_source_program=${2:?the drag source program}
case_name=${3:?the case}
source "$(dirname "$0")/desktop_lib.sh"

OWNER_DELAY_MS=5000
# The time a blocked window would take is the owner's delay; one that answers shows the
# user's action in some milliseconds, and well within this on a loaded machine.
RESPONSE_BOUND_MS=2000
CLIPBOARD_TEXT='CLIP^'

owner_log() { cat "$DESKTOP_WORK/owner.log" 2>/dev/null; }
owner_holds_clipboard() { owner_log | grep -qx owner; }
owner_was_asked() { owner_log | grep -qx request; }
owner_answered() { owner_log | grep -qx answering; }

start_late_owner() {
  printf '%s' "$CLIPBOARD_TEXT" >"$DESKTOP_WORK/clipboard.txt"
  "$owner_program" --answer-after "$OWNER_DELAY_MS" "$DESKTOP_WORK/clipboard.txt" \
    >"$DESKTOP_WORK/owner.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" owner_holds_clipboard || fail "the late owner did not take the clipboard"
}

# A picture (its checksum) of a part of the main window given in twips, at a scale of 1.
picture_of() {
  local left=$1 top=$2 width=$3 height=$4
  timeout 10 import -window "$MAIN" \
    -crop "$((width / 15))x$((height / 15))+$((left / 15))+$((top / 15))" +repage \
    -depth 8 rgb:- | md5sum
}
source_pane_picture() { picture_of 120 600 3615 5895; }
# The source pane's first line, away from the pointer (and a picture dragged with it).
first_line_picture() { picture_of 120 600 3615 300; }
# Its text there, right of where the caret blinks at the start.
first_text_picture() { picture_of 240 630 3000 210; }
result_pane_picture() { picture_of 3840 600 3615 5895; }
status_picture() { picture_of 45 7350 7485 195; }

picture_differs() { [ "$("$1")" != "$2" ]; }
picture_is() { [ "$("$1")" = "$2" ]; }

# Runs "$@" until it succeeds: the first visible effect of what the user just did (the
# clock started by start_clock). Fails if the clipboard's owner had answered before it
# showed, or if it took longer than RESPONSE_BOUND_MS.
start_clock() { CLOCK=$(date +%s%N); }
first_effect() {
  local what=$1 answered elapsed
  shift
  while :; do
    answered=0
    owner_answered && answered=1
    "$@" 2>/dev/null && break
    [ $(($(date +%s%N) - CLOCK)) -lt $((STEP_TIMEOUT * 1000000000)) ] || fail "$what: no effect seen"
  done
  elapsed=$((($(date +%s%N) - CLOCK) / 1000000))
  note "$what: first seen after $elapsed ms"
  [ "$answered" -eq 0 ] ||
    fail "$what: the window answered only once the clipboard's owner had ($elapsed ms)"
  [ "$elapsed" -le "$RESPONSE_BOUND_MS" ] ||
    fail "$what: the window took $elapsed ms to answer, more than $RESPONSE_BOUND_MS ms"
}

# Starts the program while the late owner holds the clipboard; returns once it has asked.
start_reading() {
  launch_morvane
  wait_until "$STEP_TIMEOUT" owner_was_asked || fail "Morvane did not ask the clipboard's owner"
  find_main_window
  owner_answered && fail "the owner answered before the test could act: the machine is too slow"
  READING_STATUS=$(status_picture)
  RESULT_AT_START=$(result_pane_picture)
  # The pointer rests on the source pane, where it changes no hint.
  xdotool mousemove --window "$MAIN" 60 200
}

# After the owner's answer the status line says, once, that the text came too late: a
# message that was not there before the answer, and not the one of the read.
expect_notice() {
  local before=$1
  wait_until "$STEP_TIMEOUT" owner_answered || fail "the owner never answered"
  wait_until "$STEP_TIMEOUT" picture_differs status_picture "$before" ||
    fail "the status line did not change when the clipboard's text came"
  status_line_has_text || fail "the status line went blank instead of saying why the text is not there"
  [ "$(status_picture)" != "$READING_STATUS" ] || fail "the status line still says the clipboard is read"
  screenshot "$MAIN" "startup-clipboard-$case_name"
}

expect_source_text() {
  printf '%s' "$1" >"$DESKTOP_WORK/source.expected"
  copy_pane source
  expect_clipboard "$DESKTOP_WORK/source.expected" "$2"
}

case_type() {
  start_reading
  start_clock
  xdotool type --delay 20 typed
  # Each key's release shows the code after the caret.
  first_effect "typing" picture_differs status_picture "$READING_STATUS"
  expect_notice "$(status_picture)"
  expect_source_text typed "the typed text is not alone in the source pane"
}

case_paste() {
  start_reading
  local empty_text
  empty_text=$(first_text_picture)
  start_clock
  xdotool key ctrl+v
  # The paste waits for the text under way; the key's release shows the code after the
  # caret at once.
  first_effect "Ctrl+V" picture_differs status_picture "$READING_STATUS"
  # The pasted text is the clipboard's: no notice that it was left out (the status line's
  # words are checked by the window's own tests).
  wait_until "$STEP_TIMEOUT" owner_answered || fail "the owner never answered"
  wait_until "$STEP_TIMEOUT" picture_differs first_text_picture "$empty_text" ||
    fail "the pasted text did not come into the source pane"
  expect_source_text "$CLIPBOARD_TEXT" "the source pane does not hold the pasted text once"
  [ "$(owner_log | grep -cx request)" -eq 1 ] || fail "the paste asked the clipboard's owner again"
}

drag_source_window() { xdotool search --onlyvisible --name '^drag source$' 2>/dev/null | head -n 1; }
drag_source_says() { grep -qx "$1" "$DESKTOP_WORK/drag-source.log" 2>/dev/null; }
drag_result() { grep -vx dragging "$DESKTOP_WORK/drag-source.log" 2>/dev/null; }
main_window_inactive() { [ "$(xdotool getactivewindow)" != "$MAIN" ]; }

case_drop() {
  "$drag_source_program" DROPPED >"$DESKTOP_WORK/drag-source.log" 2>"$DESKTOP_WORK/drag-source-errors.log" &
  STARTED_PIDS+=($!)
  local source_window
  wait_until "$STEP_TIMEOUT" drag_source_window >/dev/null || fail "the drag source did not appear"
  source_window=$(drag_source_window)
  start_reading
  local sx sy mx my _ before i
  read -r sx sy _ < <(window_geometry "$source_window")
  read -r mx my _ < <(window_geometry "$MAIN")
  # Pressed on the source, which the window manager then activates: the source pane's
  # caret stops blinking.
  xdotool mousemove $((sx + 80)) $((sy + 40)) mousedown 1
  wait_until "$STEP_TIMEOUT" main_window_inactive || fail "the drag source was not activated"
  before=$(first_line_picture)
  xdotool mousemove $((sx + 90)) $((sy + 45)) mousemove $((sx + 100)) $((sy + 50))
  wait_until "$STEP_TIMEOUT" drag_source_says dragging || fail "the drag did not begin"
  # Carried in steps onto the source pane.
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((sx + 100 + (mx + 120 - sx - 100) * i / 8)) $((sy + 50 + (my + 200 - sy - 50) * i / 8))
  done
  xdotool mousemove $((mx + 121)) $((my + 201)) mousemove $((mx + 120)) $((my + 200))
  start_clock
  xdotool mouseup 1
  first_effect "the drop" picture_differs first_line_picture "$before"
  wait_until "$STEP_TIMEOUT" drag_result || fail "the drag did not end"
  [ "$(drag_result)" = copied ] || fail "the drop was not taken as a copy: $(drag_result)"
  expect_notice "$READING_STATUS"
  expect_source_text DROPPED "the dropped text is not alone in the source pane"
}

case_convert() {
  start_reading
  local empty_source hint
  empty_source=$(source_pane_picture)
  start_clock
  click_convert
  # The pointer on "Convert!" shows its hint at once.
  first_effect "Convert!" picture_differs status_picture "$READING_STATUS"
  hint=$(status_picture)
  wait_until "$STEP_TIMEOUT" owner_answered || fail "the owner never answered"
  # The text goes in, as the user changed nothing; the hint stays, with no word of a text
  # left out; the result stays the conversion of the empty pane.
  wait_until "$STEP_TIMEOUT" picture_differs source_pane_picture "$empty_source" ||
    fail "the clipboard's text did not come into the source pane"
  screenshot "$MAIN" "startup-clipboard-$case_name"
  [ "$(status_picture)" = "$hint" ] || fail "the status line changed although nothing was left out"
  [ "$(result_pane_picture)" = "$RESULT_AT_START" ] ||
    fail "the result pane changed after \"Convert!\" had converted the empty pane"
  expect_source_text "$CLIPBOARD_TEXT" "the clipboard's text is not in the source pane"
}

case_title() {
  start_reading
  local _ w h empty_source
  read -r _ _ w h < <(window_geometry "$MAIN")
  empty_source=$(first_text_picture)
  start_clock
  drag_title MAIN_TITLE "$MAIN" 200 150
  first_effect "the title strip" geometry_is "$MAIN" "200 150 $w $h"
  wait_until "$STEP_TIMEOUT" owner_answered || fail "the owner never answered"
  wait_until "$STEP_TIMEOUT" picture_differs first_text_picture "$empty_source" ||
    fail "the clipboard's text did not come into the source pane"
  expect_source_text "$CLIPBOARD_TEXT" "the clipboard's text is not in the source pane"
}

case_close() {
  start_reading
  start_clock
  xdotool key ctrl+w
  first_effect "Ctrl+W" bash -c '! kill -0 "$1"' _ "$MORVANE_PID"
  wait "$MORVANE_PID" || fail "the program ended with status $?"
}

# The clipboard's bytes arrive as they are, code 0 at the end as well; and a text large
# enough for the owner to hand it over in pieces (INCR) arrives whole.
case_codes() {
  local bytes
  for bytes in 'AB\0' 'A\0B' 'AB\0\0' '\0'; do
    printf "$bytes" >"$DESKTOP_WORK/codes.txt"
    expect_at_start "$DESKTOP_WORK/codes.txt" "$DESKTOP_WORK/codes.txt" "$bytes"
  done
  head -c 3000000 /dev/urandom | base64 -w 76 >"$DESKTOP_WORK/large.txt"
  # A lone "\n" is a line break, which goes out as "\r\n".
  sed 's/$/\r/' "$DESKTOP_WORK/large.txt" >"$DESKTOP_WORK/large.expected"
  expect_at_start "$DESKTOP_WORK/large.txt" "$DESKTOP_WORK/large.expected" \
    "$(wc -c <"$DESKTOP_WORK/large.txt") bytes"
}

# Starts the program with the bytes of file $1 on the clipboard; the source pane, copied,
# must give the bytes of file $2.
expect_at_start() {
  clipboard_put "$1"
  start_morvane
  copy_pane source
  expect_clipboard "$2" "the clipboard's text $3 did not arrive whole"
  note "ok: $3"
  kill "$MORVANE_PID"
  wait "$MORVANE_PID" 2>/dev/null || true
}

desktop_begin
[ -x "$owner_program" ] || fail "no program at $owner_program"
case "$case_name" in
  type | paste | drop | convert | title | close) start_late_owner && "case_$case_name" ;;
  codes) case_codes ;;
  *) fail "unknown case $case_name" ;;
esac
note "PASS: start-up clipboard, $case_name"
