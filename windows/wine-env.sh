# Wine set-up for Morvane's Windows programs, in one place for the tests and ./dev.
# Source it, then:
#   morvane_wine_env PREFIX   export WINEPREFIX and the rest, create and start the prefix
#   morvane_wine_vars PREFIX  only export them (for a prefix that is running)
#   morvane_wine PROGRAM.exe [ARGS...]   run a Windows program there (after morvane_wine_env)
#   morvane_wine_dll_path DIR...   let Windows programs find their DLLs in these folders
#   morvane_wine_stop         end the prefix's Wine processes
# Nothing here needs a display or standard input.

morvane_wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

morvane_wine_vars() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko installer on the prefix's first start, no menu entries on the desktop.
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  # Every start of Wine goes through wine-loader/wine, which keeps its layout fixed.
  case ":$PATH:" in
    *":$morvane_wine_root/windows/wine-loader:"*) ;;
    *) export PATH=$morvane_wine_root/windows/wine-loader:$PATH ;;
  esac
}

morvane_wine_env() {
  morvane_wine_vars "$1"
  mkdir -p "$WINEPREFIX"
  # The offscreen platform of Qt on Windows reads fonts from this one folder only.
  export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$(morvane_wine_font_dir)}
  (
    flock 8
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      morvane_wine_start_step wine wineboot -i || exit
    fi
    # Wine's background services (and the server) stay up after the program that started
    # them and keep its standard output open, so a caller reading it would wait for them.
    # Start them here, away from any program's output; the server stays a minute after the
    # last program ends. (Neither may keep the lock open.)
    wineserver -p60 </dev/null >/dev/null 2>&1 8>&- || true  # already running
    morvane_wine_start_step wine cmd /c exit
  ) 8>"$WINEPREFIX.lock"
}

# Runs a step of the prefix's start with its output in a file (the services it starts may
# write there long after), and when the step fails says on stderr which, and what Wine said:
# otherwise a program that could not start would fail with nothing to show why.
morvane_wine_start_step() {
  local log status=0
  log=$(mktemp "${TMPDIR:-/tmp}/morvane-wine-start.XXXXXX")
  WINEDEBUG=err+all "$@" </dev/null >"$log" 2>&1 8>&- || status=$?
  if [ "$status" -ne 0 ]; then
    echo "wine-env.sh: '$*' failed in $WINEPREFIX (exit status $status); Wine said:" >&2
    grep -v -e 'wine32' -e 'multiarch' -e 'i386' "$log" >&2 || true
  fi
  rm -f "$log"
  return "$status"
}

# A folder with the TrueType fonts the program and its tests ask for (DejaVu, Liberation).
morvane_wine_font_dir() {
  local dir=$WINEPREFIX-fonts font new
  if [ ! -d "$dir" ]; then
    # Tests that start at once each fill a folder of their own; the first to finish wins.
    new=$(mktemp -d "$dir.new.XXXXXX")
    for font in /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation*/*.ttf; do
      [ -f "$font" ] && ln -sf "$font" "$new/"
    done
    mv -T "$new" "$dir" 2>/dev/null || rm -rf "$new"
  fi
  echo "$dir"
}

morvane_wine() {
  # A Windows program sees the Unix side's WINEQT_* variables as QT_*, and no QT_* ones: pass
  # on what the caller set for Qt.
  local var
  for var in $(compgen -e); do
    case $var in QT_*) export "WINE$var=${!var}" ;; esac
  done
  wine "$@"
}

morvane_wine_dll_path() {
  local dir path=
  for dir; do path+="Z:${dir//\//\\};"; done
  export WINEPATH=$path
}

# The folders of mingw's runtime DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1).
morvane_mingw_runtime_dirs() {
  local dll
  for dll in libstdc++-6.dll libwinpthread-1.dll; do
    dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")"
  done
}

morvane_wine_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
}
