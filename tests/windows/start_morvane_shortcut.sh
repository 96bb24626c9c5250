#!/usr/bin/env bash
# The program of the desktop tests when Morvane is installed (their MORVANE): opens the
# Start-menu shortcut $MORVANE_SHORTCUT in the Wine prefix $MORVANE_WINEPREFIX, as a click
# on it does (the shell reads the link and starts its target in its folder), and waits
# until the program ends.
set -euo pipefail
source "$(dirname "$0")/../../windows/wine-env.sh"
unset QT_QPA_PLATFORM
morvane_wine_env "$MORVANE_WINEPREFIX"
exec wine start /wait /unix "$MORVANE_SHORTCUT"
