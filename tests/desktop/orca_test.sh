#!/usr/bin/env bash
# What Orca, the screen reader, says while a blind user converts a program with the keys
# alone (orca_lib.sh).
#
# Usage: orca_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"
source "$(dirname "$0")/orca_lib.sh"

orca_start
# A letter, code 14 (no spoken name: read as its number), B, a Chinese character (no 8-bit
# code), a line break.
printf 'A\x0eB\xe4\xb8\xad\r\nMv' >"$DESKTOP_WORK/program.txt"
clipboard_put "$DESKTOP_WORK/program.txt"
start_morvane
screenshot "$MAIN" main-window-orca

PANE1=('Original Program: text\.' 'A 14 B中\.')
PANE2=('Result: text\.' '0\.')
HINT='select the file format you have and you want to convert to\.'
LIST=('Convert combo box\.' '\.cat to \.fxi\.')
CONVERT='Convert! push button\.'
ABOUT='About push button\.'

# What Orca says as the window comes up depends on when the clipboard's text arrives: the
# first two steps only wait for their words, and the checks start from wherever that ended.
wait_for_speech "the source pane is presented" "${PANE1[0]}"
next_step "the source pane is presented"
xdotool key shift+Tab
wait_for_speech "Shift+Tab from the source pane round to About" "$ABOUT"
next_step "Shift+Tab from the source pane round to About"
step "Tab to the source pane, with the code after the caret" Tab "${PANE1[@]}" '65\.'
step "Tab to the result pane" Tab "${PANE2[@]}"
step "Tab to the list: its hint, name and value" Tab "$HINT" "${LIST[@]}"
step "Tab to Convert!" Tab "$CONVERT"
step "Tab to About" Tab "$ABOUT"
step "Shift+Tab to Convert!" shift+Tab "$CONVERT"
step "Shift+Tab to the list (its hint is shown already)" shift+Tab "${LIST[@]}"
step "Shift+Tab to the result pane" shift+Tab "${PANE2[@]}"
step "Shift+Tab to the source pane" shift+Tab "${PANE1[@]}" '65\.'

step "Right onto code 14, which has no spoken name" Right '14\.'
step "Right onto an ordinary letter" Right 'B' '66\.'
step "Right onto a character without a code" Right '中' 'U\+4E2D\.'

step "Tab to the result pane" Tab "${PANE2[@]}"
step "Tab to the list" Tab "$HINT" "${LIST[@]}"
step "Down changes the list" Down '\.fxi to \.cat\.'
step "Tab to Convert!" Tab "$CONVERT"
step "Return converts and says the result's size" Return 'Result: 9 codes, 2 lines\.'
step "Tab to About" Tab "$ABOUT"
step "Return opens the About window, read as it opens" Return \
  'About Morvane dialog Morvane, created by Tessaly, Duskmoor, e-mail: td@example\.org\.' \
  'OK push button\.'
screenshot "$(find_window '^About Morvane$')" about-window-orca
step "Escape closes it; the main window and its focus come back" Escape \
  'Morvane frame\.' "$ABOUT"

step "Ctrl+T pins the window on top" ctrl+t 'always on top: on\.'
step "Ctrl+T releases it" ctrl+t 'always on top: off\.'
step "F11 rolls the window up; the window keeps the keys" F11 'Morvane frame\.' 'rolled up\.'
step "Tab while rolled up reaches no hidden control" Tab 'tab '
step "F11 shows it in full, with the focus where it was" F11 "$ABOUT" 'shown in full\.'

# Orca's read-status-bar command: Insert+KP_Enter twice (the first press says the title).
# Orca takes these keys for itself; but Qt hands a key to the program all the same when
# Orca has not answered within 100 ms, as on a busy machine. A KP_Enter that came through
# types a line break into the pane, whose code is then announced as well: hence this step
# comes last, and only then may Orca say more than the two.
step "Tab to the source pane" Tab "${PANE1[@]}" 'U\+4E2D\.'
xdotool keydown Insert key KP_Enter KP_Enter keyup Insert
STATUS_READ=('Morvane' 'U\+4E2D statusbar\.')
wait_for_speech "Orca reads the status bar" "${STATUS_READ[@]}"
if typed_since_mark; then
  note "Orca answered Qt too late: its KP_Enter reached the pane as well"
else
  expect_nothing_else "Orca reads the status bar" "${STATUS_READ[@]}"
fi
next_step "Orca reads the status bar"
note "PASS: what Orca says"
