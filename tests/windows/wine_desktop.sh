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

# Wine makes and drops short-lived X windows while a program starts and opens windows; a
# search that meets one as it goes away ends with an X error and finds nothing. Such a
# search is made again.
search_windows() {
  local found attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if found=$(xdotool search "$@" 2>"$DESKTOP_WORK/search.err"); then
      printf '%s\n' "$found"
      return 0
    fi
    grep -q 'X Error' "$DESKTOP_WORK/search.err" || return 1
  done
  return 1
}

first_window_named() {
  FOUND_WINDOW=$(search_windows --onlyvisible --name "$1" | head -n 1)
  [ -n "$FOUND_WINDOW" ]
}

find_window() {
  if ! wait_until "$STEP_TIMEOUT" first_window_named "$1" ||
     ! wait_until "$STEP_TIMEOUT" wine_agrees_on_place "$1" "$FOUND_WINDOW"; then
    # What there is instead, for the log.
    xwininfo -root -tree | grep -v '(has no name)' >"$DESKTOP_WORK/windows.log" 2>&1 || true
    import -window root "$DESKTOP_WORK/screen.png" 2>/dev/null || true
    ps -ef | grep -i '[.]exe' >"$DESKTOP_WORK/processes.log" || true
    return 1
  fi
  printf '%s\n' "$FOUND_WINDOW"
}

# Wine can take a new window's place wrongly: the ConfigureNotify of its own first move, when
# it comes after openbox has put the window into a frame, is read as the frame-relative 0,0.
# Windows' record then has the window in the screen's corner while X shows it where it is,
# and every click on it reaches the program at the wrong place. So a new window counts as
# found once Wine has handled its mapping (it is the foreground window) and Windows' place of
# it is X's; where the two differ, the window is moved to where it is through the window
# manager, whose answer (a ConfigureNotify in screen coordinates) Wine reads rightly.
wine_agrees_on_place() {
  local title=${1#^} x_place windows_place x y _
  title=${title%\$}
  x_place=$(window_geometry "$2")
  windows_place=$(timeout 10 wine "$WINDOW_TOOL" place "$title" 2>/dev/null) || return 1
  windows_place=${windows_place%$'\r'}
  [ "$windows_place" = "foreground $x_place" ] && return 0
  if [ "${windows_place%% *}" = foreground ]; then
    echo "Wine had $title at ${windows_place#* }, X at $x_place: moved it to its place" \
      >>"$DESKTOP_WORK/wine_places.log"
    read -r x y _ <<<"$x_place"
    xdotool windowmove "$2" "$x" "$y"
  fi
  return 1
}

# The keyboard goes back to the main window a moment after a window of the program has gone
# (Wine activates the owner, openbox then focuses it); keys sent in between are lost. So a
# window counts as gone once the main window is the active one again.
window_is_gone() {
  [ -z "$(visible_windows_named "$1")" ] && [ "$(xdotool getactivewindow)" = "${MAIN:-}" ]
}

visible_windows_named() {
  search_windows --onlyvisible --name "$1" || true
}

# Wine names a program's X windows after its file.
program_window_count() {
  { search_windows --onlyvisible --classname '^morvane\.exe$' || true; } | grep -c . || true
}
