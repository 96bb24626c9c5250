#!/usr/bin/env bash
# Runs a Windows program under Wine: windows/wine-run.sh PROGRAM.exe [ARGS...]
# CTest runs the cross-built tests through this (the toolchain's emulator). The Wine prefix
# is $MORVANE_WINEPREFIX, or else wineprefix/ in the CMake build folder that holds PROGRAM,
# created on first use. The program finds the DLLs of that build's Qt and of mingw.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"

[ $# -ge 1 ] || { echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }
prefix=${MORVANE_WINEPREFIX:-}
if [ -z "$prefix" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run.sh: $1 is in no build folder; set MORVANE_WINEPREFIX" >&2; exit 2; }
  prefix=$dir/wineprefix
  qt=$(sed -n 's/^MORVANE_QT_PREFIX:[A-Z]*=//p' "$dir/CMakeCache.txt")
  mapfile -t runtime < <(morvane_mingw_runtime_dirs)
  morvane_wine_dll_path ${qt:+"$qt/bin"} "${runtime[@]}"
fi
morvane_wine_env "$prefix"
morvane_wine "$@"
