#!/usr/bin/env bash
# Builds the Windows installer from the zip's folder:
#   windows/msi.sh FOLDER VERSION ICON OUTPUT.msi [PUBLISHER]
# (windows/morvane.wxs says what it installs). wixl, of Debian's msitools, builds it; the
# package is for 64-bit Windows, which wixl is told, since it reads no Platform attribute.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 4 ] || { echo "usage: msi.sh FOLDER VERSION ICON OUTPUT.msi [PUBLISHER]" >&2; exit 2; }
folder=$1 version=$2 icon=$3 output=$4 publisher=${5:-Tessaly Duskmoor}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
# wixl reads its sources by relative paths only: it runs in the work folder, which holds
# links to the folder and the icon.
ln -s "$(cd "$folder" && pwd)" "$work/files"
ln -s "$(cd "$(dirname "$icon")" && pwd)/$(basename "$icon")" "$work/morvane.ico"
(cd "$work" && python3 "$here/msi_files.py" files >files.wxs)
# Built in the work folder and moved to OUTPUT once complete, so a failure leaves no .msi.
(cd "$work" && wixl -a x64 -D Version="$version" -D Icon=morvane.ico -D Publisher="$publisher" \
  -o morvane.msi "$here/morvane.wxs" files.wxs) 2>"$work/wixl.log" ||
  { cat "$work/wixl.log" >&2; echo "msi.sh: wixl could not build $output" >&2; exit 1; }
# wixl warns of attributes it does not know and builds on without them: none may be lost.
if [ -s "$work/wixl.log" ]; then
  cat "$work/wixl.log" >&2
  echo "msi.sh: wixl ignored a part of morvane.wxs" >&2
  exit 1
fi
mv "$work/morvane.msi" "$output"
echo "$output"
