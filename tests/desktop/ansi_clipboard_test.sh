#!/usr/bin/env bash
# The clipboard between Morvane and an ANSI program, one that reads and writes only the
# clipboard's 8-bit text (CF_TEXT), as the editors of the calculators' transfer programs do,
# in a country's Windows code page: all codes 1-255, each on a line of its own, go into the
# source pane, and the codes of the source pane and the converted codes must come back out
# to the ANSI program byte for byte. So the codes are the bytes whatever characters the code
# page makes of them (in a multi-byte one such as 932, a lead byte before a line break makes
# none).
#
# The ANSI program is clipboard_tool.exe under Wine, whose ANSI code page follows the locale
# (LANG); the locale is made with localedef into the test's own folder (LOCPATH). Morvane is
# either morvane.exe in the same Wine prefix (tests/windows, with CLIPBOARD_TOOL), or the
# Unix program, which meets the ANSI program through Wine's bridge to the X clipboard (the
# tool is then built here, in a Wine prefix of the test's own).
#
# With PROGRAM notepad, the other program is Wine's own notepad, a Unicode program, as a
# user has it: it opens a file of those bytes (an ANSI file, read in the code page), its
# text is copied into Morvane, and Morvane's codes are pasted back and saved, and the saved
# file must hold the codes byte for byte. Windows reads some bytes that a code page leaves
# undefined as private-use characters, and only those characters are saved as the bytes.
#
# The expected bytes are worked out without the program's code: the coming-in rule by hand
# (a lone "\n" becomes 13 10, a lone "\r" stays 13) and the conversion of conversion_lib.sh.
#
# Usage: ansi_clipboard_test.sh LOCALE CODE_PAGE DIRECTION [PROGRAM]
#   LOCALE as pl_PL, CODE_PAGE the Windows code page that Wine gives it, DIRECTION 0 ".cat to
#   .fxi" or 1 ".fxi to .cat", PROGRAM ansi (the default) or notepad  (MORVANE, DESKTOP_WORK
#   and SHOTS in the environment)

locale=${1:?locale} code_page=${2:?code page} direction=${3:?direction 0 or 1}
program=${4:-ansi}
case $program in ansi | notepad) ;; *) echo "unknown program $program" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_lib.sh"
source "$here/conversion_lib.sh"
source "$here/../../windows/wine-env.sh"

if [ -z "${CLIPBOARD_TOOL:-}" ]; then
  for tool in wine x86_64-w64-mingw32-gcc localedef; do
    command -v "$tool" >/dev/null || { note "SKIP: no $tool here (./dev test installs it)"; exit 77; }
  done
fi

# Beside the Unix program the tool has a Wine prefix of its own in the test's folder, whose
# server outlives the test's processes for a while: it is ended before the folder is
# emptied and when the test ends. A test that passed removes the prefix too: some 700 MB
# each, for every locale and direction.
own_prefix=$DESKTOP_WORK/prefix
stop_own_prefix() {
  [ -z "${CLIPBOARD_TOOL:-}" ] && [ -d "$own_prefix" ] || return 0
  (morvane_wine_vars "$own_prefix" && morvane_wine_stop)
}
stop_own_prefix

desktop_begin
trap 'status=$?; stop_own_prefix
      [ "$status" -ne 0 ] || [ -n "${CLIPBOARD_TOOL:-}" ] || rm -rf "$own_prefix" "$own_prefix-fonts"
      stop_everything "$status"' EXIT

# The locale, for Wine and for the program alike. The test's own tools stay in theirs
# (ImageMagick, for one, misreads its options in a Turkish locale).
mkdir -p "$DESKTOP_WORK/locales"
localedef -i "$locale" -f UTF-8 "$DESKTOP_WORK/locales/$locale.UTF-8" \
  >"$DESKTOP_WORK/localedef.log" 2>&1 || fail "localedef cannot make $locale.UTF-8"

# Runs "$@" in a subshell in the locale (whose shell need not understand it).
in_locale() {
  (
    { export LOCPATH=$DESKTOP_WORK/locales LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8; } 2>/dev/null
    "$@"
  )
}

launch_morvane() {
  # Through env, so that MORVANE_PID is the program's own.
  env LOCPATH="$DESKTOP_WORK/locales" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8" \
    "$MORVANE" >"$DESKTOP_WORK/morvane.log" 2>&1 &
  MORVANE_PID=$!
  STARTED_PIDS+=("$MORVANE_PID")
}

if [ -n "${CLIPBOARD_TOOL:-}" ]; then
  TOOL=$CLIPBOARD_TOOL TOOL_PREFIX=$MORVANE_WINEPREFIX
else
  TOOL=$DESKTOP_WORK/clipboard_tool.exe TOOL_PREFIX=$own_prefix
  x86_64-w64-mingw32-gcc -O -o "$TOOL" "$here/../windows/clipboard_tool.c" -luser32 ||
    fail "cannot build clipboard_tool.exe"
fi

# The ANSI program, in the Wine prefix of the test.
ansi_tool() {
  morvane_wine_vars "$TOOL_PREFIX" && timeout 20 wine "$TOOL" "$@"
}

# Puts the bytes of file $1 on the clipboard as CF_TEXT, owned by the tool until it is ended.
ansi_put() {
  in_locale ansi_tool_owner "$1" >"$DESKTOP_WORK/ansi_tool.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" grep -q '^owner' "$DESKTOP_WORK/ansi_tool.log" ||
    fail "clipboard_tool did not take the clipboard"
}

ansi_tool_owner() {
  morvane_wine_vars "$TOOL_PREFIX" && exec wine "$TOOL" put-ansi "$1"
}

ansi_get() { in_locale ansi_tool get-ansi; }

ansi_equals() { cmp -s <(ansi_get) "$1"; }

# Waits until the ANSI program reads exactly the bytes of file $1 from the clipboard.
expect_ansi() {
  local expected=$1 what=$2
  if ! reads_until "the ANSI program" ansi_get "$expected"; then
    # Whether the copy reached the X clipboard at all (the Unix program's copy is there).
    note "the X clipboard holds:"
    timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>&1 | od -An -tu1 | head -n 3 >&2 || true
    note "its owner offers:"
    timeout 5 xclip -selection clipboard -o -t TARGETS 2>&1 | head -n 20 >&2 || true
    local shot=$SHOTS/ansi-clipboard-$locale-direction-$direction-failed.png
    timeout 10 import -window "$MAIN" "$shot" && note "screenshot: $shot"
    fail "$what"
  fi
}

# Wine's processes, started in the locale, take their ANSI code page from it.
in_locale morvane_wine_env "$TOOL_PREFIX" || fail "no Wine prefix"
actual_code_page=$(in_locale ansi_tool code-page | tr -d '\r')
[ "$actual_code_page" = "$code_page" ] ||
  fail "Wine's ANSI code page in $locale is ${actual_code_page:-none}, not $code_page"

# Codes 1-255, each followed by 13 10 (a Windows clipboard text ends at a NUL). Wine's bridge
# to the X clipboard turns every CR LF into LF and back, so there the 13 of code 13's line
# would merge into its line break: each code is followed by a space first.
line_end=(13 10)
[ -n "${CLIPBOARD_TOOL:-}" ] || line_end=(32 13 10)
for code in $(seq 1 255); do codes "$code" "${line_end[@]}"; done >"$DESKTOP_WORK/clipboard.in"
# Coming in, a lone "\n" (code 10 on its line) is a line break; the lone "\r" before the
# line break of code 13's line stays 13.
LC_ALL=C perl -0777 -pe 's/\r?\n/\r\n/g' <"$DESKTOP_WORK/clipboard.in" >"$DESKTOP_WORK/source.codes"
convert_codes <"$DESKTOP_WORK/source.codes" >"$DESKTOP_WORK/result.codes"
check_conversion
[ "$(wc -c <"$DESKTOP_WORK/source.codes")" -eq $((255 * (1 + ${#line_end[@]}) + 1)) ] ||
  fail "source codes miscounted"

# Wine's notepad with the file program.txt, in the locale and the tool's prefix; NOTEPAD is
# its window.
notepad_file=$DESKTOP_WORK/program.txt
notepad_run() {
  morvane_wine_vars "$TOOL_PREFIX" && cd "$DESKTOP_WORK" && exec wine notepad program.txt
}
start_notepad() {
  cp "$DESKTOP_WORK/clipboard.in" "$notepad_file"
  in_locale notepad_run >"$DESKTOP_WORK/notepad.log" 2>&1 &
  STARTED_PIDS+=($!)
  # Found by X alone: notepad gets only keys, so Wine's idea of its place does not matter
  # (and its title is in the locale's language).
  wait_until "$STEP_TIMEOUT" notepad_shown || fail "Wine's notepad did not open program.txt"
}
notepad_shown() {
  NOTEPAD=$(xdotool search --onlyvisible --name '^program\.txt' 2>/dev/null | head -n 1)
  [ -n "$NOTEPAD" ]
}
# Keys to notepad, once it has the focus.
notepad_keys() {
  timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$NOTEPAD" >/dev/null 2>&1 || true
  wait_until "$STEP_TIMEOUT" eval '[ "$(xdotool getwindowfocus)" = "$NOTEPAD" ]' ||
    fail "notepad did not get the keyboard focus"
  xdotool key "$@"
}
file_equals() { cmp -s "$notepad_file" "$1"; }
# Pastes the clipboard over notepad's text and saves it; waits until the file holds exactly
# the bytes of file $1.
expect_notepad_saves() {
  local expected=$1 what=$2
  notepad_keys ctrl+a ctrl+v ctrl+s
  if ! wait_until "$STEP_TIMEOUT" file_equals "$expected"; then
    note "expected ($expected):"
    od -An -tu1 "$expected" | head -n 40 >&2
    note "notepad saved ($notepad_file):"
    od -An -tu1 "$notepad_file" | head -n 40 >&2
    cmp -l "$expected" "$notepad_file" | head -n 20 >&2 || true
    timeout 10 import -window root "$SHOTS/notepad-$locale-direction-$direction-failed.png" || true
    fail "$what"
  fi
  # Main is where the next copy is made.
  timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  wait_for_main_focus "the main window did not get the focus back from notepad"
}

if [ "$program" = notepad ]; then
  start_notepad
  notepad_keys ctrl+a ctrl+c
else
  ansi_put "$DESKTOP_WORK/clipboard.in"
fi
# The Unix program reads the clipboard as soon as it starts: first Wine's bridge must have
# offered the other program's text to X, as it has long done when a user switches programs.
if [ -z "${CLIPBOARD_TOOL:-}" ]; then
  wait_until "$STEP_TIMEOUT" clipboard_has_text ||
    fail "Wine's bridge did not offer the $program program's text on the X clipboard"
fi
start_morvane

copy_pane source
if [ "$program" = notepad ]; then
  expect_notepad_saves "$DESKTOP_WORK/source.codes" \
    "notepad does not save the source pane's codes ($locale, code page $code_page)"
else
  expect_ansi "$DESKTOP_WORK/source.codes" \
    "the ANSI program does not read back the source pane's codes ($locale, code page $code_page)"
  # The locale that goes with the copy is one of the same code page, so that Windows makes
  # the same text of the 8-bit text as the program offers beside it.
  clipboard_code_page=$(in_locale ansi_tool locale-code-page | tr -d '\r')
  [ "$clipboard_code_page" = "$code_page" ] ||
    fail "the clipboard's locale has code page ${clipboard_code_page:-none}, not $code_page"
fi

choose_direction "$direction"
click_convert
copy_pane result
if [ "$program" = notepad ]; then
  expect_notepad_saves "$DESKTOP_WORK/result.codes" \
    "notepad does not save the converted codes ($locale, direction $direction)"
else
  expect_ansi "$DESKTOP_WORK/result.codes" \
    "the ANSI program does not read the converted codes ($locale, direction $direction)"
fi

# A Unicode text in notepad with the characters U+00kk of the bytes k that Windows reads
# as private-use characters here (as measured under Wine): the code page has no byte for
# them, and Windows offers "?" in their place as the 8-bit text. Pasted into the source
# pane, each is code k all the same, never 63, and goes out as byte k.
case $code_page in
  1255) private_use=(217 218 219 220 221 222 223 251 252 255) ;;
  874) private_use=(219 220 221 222 252 253 254 255) ;;
  1253) private_use=(170 210 255) ;;
  1257) private_use=(161 165) ;;
  *) private_use=() ;;
esac
if [ "$program" = notepad ] && [ "${#private_use[@]}" -gt 0 ]; then
  {
    printf '\xef\xbb\xbfA'
    for code in "${private_use[@]}"; do perl -e 'binmode STDOUT, ":utf8"; print chr(shift)' "$code"; done
    printf 'B'
  } >"$DESKTOP_WORK/unicode.txt"
  { printf 'A'; codes "${private_use[@]}"; printf 'B'; } >"$DESKTOP_WORK/unicode.codes"
  tail -c +4 "$DESKTOP_WORK/unicode.txt" >"$DESKTOP_WORK/unicode.utf8"
  notepad_unicode() {
    morvane_wine_vars "$TOOL_PREFIX" && cd "$DESKTOP_WORK" && exec wine notepad unicode.txt
  }
  in_locale notepad_unicode >"$DESKTOP_WORK/notepad-unicode.log" 2>&1 &
  STARTED_PIDS+=($!)
  unicode_shown() {
    NOTEPAD=$(xdotool search --onlyvisible --name '^unicode\.txt' 2>/dev/null | head -n 1)
    [ -n "$NOTEPAD" ]
  }
  wait_until "$STEP_TIMEOUT" unicode_shown || fail "Wine's notepad did not open unicode.txt"
  notepad_keys ctrl+a ctrl+c
  # Wine hands notepad's copy to the clipboard a while later: a paste before that takes the
  # old text, and notepad's copy arriving after the pane's own would win the clipboard.
  wait_until "$STEP_TIMEOUT" clipboard_equals "$DESKTOP_WORK/unicode.utf8" ||
    fail "notepad's copy of unicode.txt did not reach the clipboard"
  timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  wait_for_main_focus "the main window did not get the focus back from notepad"
  # On a loaded machine Wine's bridge may answer the pane's paste too late for Qt, whose
  # paste then brings nothing (the pane's copy of nothing leaves notepad's text where it is):
  # the paste is made again, twice at most.
  for attempt in 1 2 3; do
    click_source_pane
    xdotool key ctrl+a ctrl+v
    copy_pane source
    wait_until "$STEP_TIMEOUT" ansi_equals "$DESKTOP_WORK/unicode.codes" && break
    note "paste $attempt of notepad's text brought nothing back"
  done
  expect_ansi "$DESKTOP_WORK/unicode.codes" \
    "characters without a byte in code page $code_page did not keep their codes"
fi

screenshot "$MAIN" "$program-clipboard-$locale-direction-$direction"
note "PASS: the clipboard of $program in $locale (code page $code_page), direction $direction"
