#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a desktop finds the program:
# the executable, a valid menu entry that starts it by name, and its icon in the hicolor
# theme under the name the entry asks for; then starts the installed program as the menu
# entry does and finds its window with its icon.
#
# Usage: install_test.sh BUILD_DIR PREFIX   (DESKTOP_WORK, SHOTS and optionally CMAKE in
# the environment)

build_dir=${1:?build folder}
prefix=${2:?scratch folder}
MORVANE=$prefix/bin/morvane
source "$(dirname "$0")/desktop_lib.sh"

command -v desktop-file-validate >/dev/null && command -v identify >/dev/null ||
  fail "missing desktop-file-validate or identify: ./dev installs them"
rm -rf "$prefix"
"${CMAKE:-cmake}" --install "$build_dir" --prefix "$prefix" || fail "cmake --install failed"

program=$MORVANE
entry=$prefix/share/applications/org.example.Morvane.desktop
[ -x "$program" ] || fail "no program at $program"
[ -f "$entry" ] || fail "no menu entry at $entry"

validation=$(desktop-file-validate "$entry" 2>&1) || fail "invalid menu entry: $validation"
# Hints are advice; warnings and errors are faults.
if grep -E ': (error|warning):' <<<"$validation" >&2; then
  fail "the menu entry has errors or warnings"
fi

entry_value() {
  sed -n "s/^$1=//p" "$entry"
}
[ "$(entry_value Type)" = Application ] || fail "the entry is not an application"
[ "$(entry_value Name)" = Morvane ] || fail "the entry's name is not Morvane"
[ "$(entry_value Categories)" = 'Utility;' ] || fail "wrong menu categories"
# The entry starts the installed program by its name, found on the PATH.
exec_line=$(entry_value Exec)
[ "$(basename "${exec_line%% *}")" = morvane ] || fail "Exec= does not start morvane"
[ "$(PATH="$prefix/bin" command -v "${exec_line%% *}")" = "$program" ] ||
  fail "Exec= does not name the installed program"
icon=$(entry_value Icon)
[ "$icon" = morvane ] || fail "the entry's icon is '$icon', not morvane"

for size in 16 24 32 48 64 128 256; do
  file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$file" ] || fail "no ${size}x${size} icon at $file"
  actual=$(identify -format '%m %w %h' "$file") || fail "unreadable icon $file"
  [ "$actual" = "PNG $size $size" ] || fail "$file is '$actual', not a $size x $size PNG"
done

# Started by the entry's command, found on the PATH as a launcher finds it.
MORVANE=$(PATH="$prefix/bin:$PATH" command -v "${exec_line%% *}")
desktop_begin
start_morvane
# xprop draws each size of the window's _NET_WM_ICON under a heading "Icon (w x h):".
window_icon=$(xprop -id "$MAIN" _NET_WM_ICON)
# (Qt's X11 platform hands the window manager the sizes up to 128.)
for size in 16 24 32 48 64 128; do
  grep -q "Icon ($size x $size):" <<<"$window_icon" ||
    fail "the installed program's window has no $size x $size icon"
done
note "PASS: installed into $prefix"
