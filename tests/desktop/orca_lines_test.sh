#!/usr/bin/env bash
# What Orca says of whole lines (orca_lib.sh): a line read as the caret goes onto it,
# say-all and flat review must say every code, those without a spoken name as their numbers; after
# say-all, which moves the caret itself, Orca's read-status-bar command reads the code after
# the caret where say-all left it. And Alt+Down on the direction list opens its list, which
# Orca presents as for any combo box.
#
# Usage: orca_lines_test.sh   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

source "$(dirname "$0")/desktop_lib.sh"
source "$(dirname "$0")/orca_lib.sh"

orca_start
# Line 2: letters and symbols, then codes 14, 31, 140 and 128 (Windows-1252's Œ and €
# coming in), a tab and "Z9"; line 3: codes 14, 31 and 0x81 between letters.
{
  printf 'Mv\r\n'
  printf 'Ab\xc3\xb72\xc3\x97c\xc2\xb2\x0e\x1f\xc5\x92\xe2\x82\xac\tZ9\r\n'
  printf 'X\x0e\x1f\xc2\x81Y'
} >"$DESKTOP_WORK/program.txt"
clipboard_put "$DESKTOP_WORK/program.txt"
start_morvane
screenshot "$MAIN" main-window-orca-lines

LINE1='Mv\.?'
LINE2='Ab÷2×c² *14 +31 +140 +128 *\s*Z9\.?'
LINE3='X *14 +31 +129 *Y\.?'

wait_for_speech "the source pane is presented" 'Original Program: text\.'
next_step "the source pane is presented"
step "Down reads line 2 whole, every code" Down "$LINE2" '65\.'
step "Down reads line 3 whole, every code" Down "$LINE3" '88\.'
step "Up reads line 2 again" Up "$LINE2" '65\.'
# Flat review (the keypad's 8 with Num Lock off) reads the caret's line as it is on the
# screen. Should Orca answer Qt late, the key reaches the pane as well, as Up, and moves
# the caret to line 2 first (whose code is then said too): either line has the codes.
step "Down to line 3 again" Down "$LINE3" '88\.'
xdotool key KP_Up
wait_for_speech "flat review reads the caret's line" "$LINE3|$LINE2"
next_step "flat review reads the caret's line"
# Back to the start, which also takes in what a key that reached the pane brought late.
xdotool key ctrl+Home
wait_for_speech "Ctrl+Home goes to the start" '77\.'
next_step "Ctrl+Home goes to the start"
step "Tab to the result pane" Tab 'Result: text\.' '0\.'
step "Tab to the list" Tab \
  'select the file format you have and you want to convert to\.' 'Convert combo box\.' \
  '\.cat to \.fxi\.'
# Alt+Down on the list opens it; Orca presents the open list, as for Qt's own combo box,
# and then each entry the arrows go to.
step "Alt+Down opens the list" alt+Down 'left alt ' 'List with 2 items\.'
screenshot "$MAIN" main-window-orca-list-open
step "Down in the open list goes to its second entry" Down '\.fxi to \.cat\.?'
step "Escape closes it, back on the list as it was" Escape 'Convert combo box\.' '\.cat to \.fxi\.'
step "Shift+Tab to the result pane" shift+Tab 'Result: text\.' '0\.'
step "Shift+Tab to the source pane, at its start still" shift+Tab 'Original Program: text\.' \
  "$LINE1" '77\.'

# Say-all (KP_Add on the desktop layout) reads to the end, moving the caret as it goes.
# Orca takes the key for itself, but a key it answers late reaches the pane as well (as
# with read-status-bar below): a "+" typed that way is read with line 1, and its code is
# announced as well.
# Say-all hands its lines to speech-dispatcher without Orca's usual SPEECH OUTPUT lines:
# what it hands over (its marks left out) is read here, since MARK.
said_all() {
  local pattern found
  for pattern in "$@"; do
    found=$(tail -n +"$((MARK + 1))" "$ORCA_LOG" |
      sed -n "s/^[0-9:.]* - SPEECH DISPATCHER: Speaking '<speak>\(.*\)/\1/p" |
      sed -e 's/<[^>]*>//g' -e "s/' *\$//" | grep -cE "^($pattern)\$") || true
    [ "${found:-0}" -gt 0 ] || return 1
  done
}
# As speech-dispatcher gets them: Orca names the superscript two, and keeps every number.
SAID_LINE2='Ab÷2×c superscript 2 14  31  140  128 	Z9'
SAY_ALL_MARK=$MARK
xdotool key KP_Add
if ! wait_until "$STEP_TIMEOUT" said_all '\+?Mv' "$SAID_LINE2" "$LINE3"; then
  grep "SPEECH DISPATCHER: Speaking" "$ORCA_LOG" | tail -n 8 >&2
  fail "say-all did not hand every line with every code to the speech"
fi
MARK=$(wc -l <"$ORCA_LOG")
note "ok: say-all reads every line"

# Where the caret is, as the program tells AT-SPI, and the code after it (that of the
# character at the caret's offset in the pane's spoken text, 0 at the end): "OFFSET COUNT
# CODE".
caret_place() {
  /usr/bin/python3 - "$MORVANE_PID" <<'PY'
import sys
import pyatspi
pid = int(sys.argv[1])
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == pid:
        pane = pyatspi.findDescendant(app, lambda o: o.getRole() == pyatspi.ROLE_TEXT
                                      and o.name == "Original Program:")
        text = pane.queryText()
        char = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_CHAR)[0]
        code = char.strip() if char.strip().isdigit() else (ord(char) if char else 0)
        print(text.caretOffset, text.characterCount, code)
PY
}
# Say-all ends by leaving the caret after the last word it read: here the end of the text.
caret_at_end() {
  local offset count
  read -r offset count CODE < <(caret_place) && [ "$offset" = "$count" ]
}
wait_until "$STEP_TIMEOUT" caret_at_end || fail "say-all did not take the caret to the end"
note "say-all left the caret before code $CODE"
# As in orca_test.sh, a KP_Enter that Orca answers late types a line break into the pane as
# well (the code after the caret stays 0), whose code is announced too: this comes last.
xdotool keydown Insert key KP_Enter KP_Enter keyup Insert
STATUS_READ=('Morvane' "$CODE statusbar\.")
wait_for_speech "Orca reads the status bar after say-all" "${STATUS_READ[@]}"
if typed_since_mark || (MARK=$SAY_ALL_MARK && typed_since_mark); then
  note "Orca answered Qt too late: its KP_Add or KP_Enter reached the pane as well"
else
  expect_nothing_else "Orca reads the status bar after say-all" "${STATUS_READ[@]}"
fi
next_step "Orca reads the status bar after say-all"

note "PASS: what Orca says of whole lines and of the open list"
