#!/usr/bin/env bash
# Clipboard between programs, all 256 codes, one direction (0 ".cat to .fxi", 1 ".fxi to
# .cat"): xclip puts a text on the clipboard before the program starts; it must show in the
# source pane; after "Convert!" the result pane's text, selected with ctrl+a and copied with
# ctrl+c, must read back through xclip as exactly the converted codes.
#
# What goes on the clipboard: the codes 0 to 255 in ascending order, each as the character
# other programs know it by (0x80-0x9F as Windows-1252 characters, the five that
# Windows-1252 leaves unassigned as U+0081..., the others as U+00kk), in UTF-8, followed by
# "\r\n". So the text holds a lone "\n" (code 10, after 9), a lone "\r" (code 13, between
# 12 and 14) and a "\r\n" pair, and the NUL of code 0, which X11's clipboard carries
# as a byte of the UTF-8 text.
#
# The expected bytes are worked out here, without the program's code: the coming-in rule
# by hand (a lone "\n" becomes 13 10, a lone "\r" stays 13, "\r\n" is 13 10), the
# conversion with tr and sed from the pair list of conversion_lib.sh, and the going-out rule
# with the Windows-1252 table below (line breaks go out as "\r\n", since 13 and 10 are their own
# characters).
#
# Windows' clipboard text ends at its first NUL, so the test under Wine (tests/windows) sets
# FIRST_CODE=1 and the codes run from 1.
#
# Usage: clipboard_test.sh DIRECTION   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

direction=${1:?direction 0 or 1}
first_code=${FIRST_CODE:-0}
source "$(dirname "$0")/desktop_lib.sh"
source "$(dirname "$0")/conversion_lib.sh"
export LC_ALL=C

# The Windows-1252 characters of 0x80-0x9F.
WINDOWS_1252_HIGH=(
  0x20AC 0x0081 0x201A 0x0192 0x201E 0x2026 0x2020 0x2021
  0x02C6 0x2030 0x0160 0x2039 0x0152 0x008D 0x017D 0x008F
  0x0090 0x2018 0x2019 0x201C 0x201D 0x2022 0x2013 0x2014
  0x02DC 0x2122 0x0161 0x203A 0x0153 0x009D 0x017E 0x0178
)

utf8_of() {
  local cp=$1
  if ((cp < 0x80)); then
    printf "$(octal "$cp")"
  elif ((cp < 0x800)); then
    printf "$(octal $((0xC0 | cp >> 6)))$(octal $((0x80 | (cp & 0x3F))))"
  else
    printf "$(octal $((0xE0 | cp >> 12)))$(octal $((0x80 | (cp >> 6 & 0x3F))))$(octal $((0x80 | (cp & 0x3F))))"
  fi
}

# Going out: codes (bytes on stdin) as other programs' UTF-8 text.
foreign_text_of_codes() {
  local code
  for code in $(od -An -v -tu1); do
    if ((code >= 0x80 && code <= 0x9F)); then
      utf8_of "${WINDOWS_1252_HIGH[code - 0x80]}"
    else
      utf8_of "$code"
    fi
  done
}

desktop_begin

all_codes=$(seq "$first_code" 255)
codes $all_codes | foreign_text_of_codes >"$DESKTOP_WORK/clipboard.in"
printf '\r\n' >>"$DESKTOP_WORK/clipboard.in"
# The coming-in rule turns the lone "\n" into 13 10 and keeps the lone "\r" as 13.
{
  codes $(seq "$first_code" 9) 13 10 11 12 13 $(seq 14 255) 13 10
} >"$DESKTOP_WORK/source.codes"
foreign_text_of_codes <"$DESKTOP_WORK/source.codes" >"$DESKTOP_WORK/source.expected"
convert_codes <"$DESKTOP_WORK/source.codes" >"$DESKTOP_WORK/result.codes"
foreign_text_of_codes <"$DESKTOP_WORK/result.codes" >"$DESKTOP_WORK/result.expected"

check_conversion
[ "$(wc -c <"$DESKTOP_WORK/source.codes")" -eq $((259 - first_code)) ] || fail "source codes miscounted"
if [ "$direction" -eq 0 ]; then
  [ "$(wc -c <"$DESKTOP_WORK/result.codes")" -eq 257 ] || fail "result codes miscounted"
else
  [ "$(wc -c <"$DESKTOP_WORK/result.codes")" -eq 261 ] || fail "result codes miscounted"
fi

clipboard_put "$DESKTOP_WORK/clipboard.in"
start_morvane

copy_pane source
expect_clipboard "$DESKTOP_WORK/source.expected" \
  "the source pane does not hold the clipboard's text at start"

choose_direction "$direction"
click_convert
copy_pane result
expect_clipboard "$DESKTOP_WORK/result.expected" \
  "the copied result is not the converted codes (direction $direction)"

# The source pane keeps its text.
copy_pane source
expect_clipboard "$DESKTOP_WORK/source.expected" "converting changed the source pane"

screenshot "$MAIN" "main-window-direction-$direction"
note "PASS: clipboard in and out, direction $direction"
