# The desktop tests' steps that differ for morvane.exe under Wine; desktop_lib.sh sources
# this after its own when desktop_test.sh runs a test (DESKTOP_PLATFORM).
#
# The clipboard is reached as Windows programs reach it: clipboard_tool.exe, in the same Wine
# prefix, puts CF_UNICODETEXT on it and reads it back. Wine hands clipboard text from one
# program to another through the X selection and drops the CR of every CR LF on the way, even
# between two Windows programs; so a text read back is compared with every CR LF read as LF,
# and everything else byte for byte.

source "$(dirname "${BASH_SOURCE[0]}")/../../windows/wine-env.sh"
morvane_wine_vars "$MORVANE_WINEPREFIX"

# Wine names a program's X windows after its file.
program_window_count() {
  xdotool search --onlyvisible --classname '^morvane\.exe$' 2>/dev/null | wc -l
}

clipboard_put() {
  (morvane_wine_env "$MORVANE_WINEPREFIX" && exec wine "$CLIPBOARD_TOOL" put "$1") \
    >"$DESKTOP_WORK/clipboard_tool.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" grep -q '^owner' "$DESKTOP_WORK/clipboard_tool.log" ||
    fail "clipboard_tool did not take the clipboard"
}

clipboard_get() {
  timeout 10 wine "$CLIPBOARD_TOOL" get
}

lf_line_breaks() {
  perl -0777 -pe 's/\r\n/\n/g'
}

clipboard_equals() {
  cmp -s <(clipboard_get | lf_line_breaks) <(lf_line_breaks <"$1")
}
