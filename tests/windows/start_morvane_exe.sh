#!/usr/bin/env bash
# The program of the desktop tests under Wine (their MORVANE): starts $MORVANE_EXE in the
# Wine prefix $MORVANE_WINEPREFIX on the test's display.
set -euo pipefail
source "$(dirname "$0")/../../windows/wine-env.sh"
# The tests choose Qt's X11 platform for the Linux program; the Windows Qt has its own.
unset QT_QPA_PLATFORM
morvane_wine_env "$MORVANE_WINEPREFIX"
exec wine "$MORVANE_EXE" "$@"
