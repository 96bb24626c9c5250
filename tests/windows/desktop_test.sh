#!/usr/bin/env bash
# Runs one of the desktop tests, tests/desktop/SCRIPT, with morvane.exe under Wine on the
# test's own Xvfb and openbox: the program as unpacked from the Windows zip into an empty
# folder, in a Wine prefix made for this run alone, so the zip is shown to need nothing else.
#
# Usage: desktop_test.sh SCRIPT [ARGS...]
#   (MORVANE_ZIP, CLIPBOARD_TOOL, DESKTOP_WORK and SHOTS in the environment)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../windows/wine-env.sh"
script=$1
shift

# Beside the test's work folder, which the test empties when it begins.
run=$DESKTOP_WORK.wine
rm -rf "$run"
mkdir -p "$run/unpacked"
unzip -q "$MORVANE_ZIP" -d "$run/unpacked"
programs=("$run"/unpacked/*/morvane.exe)
export MORVANE=$here/start_morvane_exe.sh MORVANE_EXE=${programs[0]}
export MORVANE_WINEPREFIX=$run/prefix DESKTOP_PLATFORM=$here/wine_desktop.sh
# The prefix is made before the test's steps are timed; its processes end again, so that the
# program starts them afresh on the test's display.
(morvane_wine_env "$MORVANE_WINEPREFIX" && morvane_wine_stop)

status=0
bash "$here/../desktop/$script" "$@" || status=$?
(morvane_wine_vars "$MORVANE_WINEPREFIX" && morvane_wine_stop)
[ "$status" -ne 0 ] || rm -rf "$run"
exit "$status"
