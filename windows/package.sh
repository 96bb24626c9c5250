#!/usr/bin/env bash
# Lays out the Windows programs with everything they need to run on a Windows that has
# nothing else installed, and zips them:
#   windows/package.sh FOLDER QT_PREFIX PROGRAM.exe...
# gives FOLDER/ (the programs, the Qt and mingw DLLs they load, the windows platform and
# style plugins, README.txt; all stripped) and FOLDER.zip holding FOLDER/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"

folder=$1 qt=$2
shift 2
triple=x86_64-w64-mingw32

# Where the DLLs come from: Qt's, then mingw's runtime. Anything found in neither is a
# system DLL of Windows itself.
mapfile -t dll_dirs < <(printf '%s\n' "$qt/bin"; morvane_mingw_runtime_dirs)

imported_dlls() {
  "$triple-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

# Windows names are case-blind.
find_dll() {
  local dir found
  for dir in "${dll_dirs[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit)
    [ -n "$found" ] && { printf '%s\n' "$found"; return 0; }
  done
  return 1
}

declare -A copied=()
# Copies $1 into folder $2 and, once each, every DLL it loads that is not part of Windows.
copy_with_dlls() {
  local file=$1 into=$2 dll found
  cp "$file" "$into/"
  while read -r dll; do
    [ -n "${copied[${dll,,}]:-}" ] && continue
    found=$(find_dll "$dll") || continue
    copied[${dll,,}]=1
    copy_with_dlls "$found" "$folder"
  done < <(imported_dlls "$file")
}

rm -rf "$folder" "$folder.zip"
mkdir -p "$folder/platforms" "$folder/styles"
for program; do copy_with_dlls "$program" "$folder"; done
copy_with_dlls "$qt/plugins/platforms/qwindows.dll" "$folder/platforms"
copy_with_dlls "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles"
find "$folder" -iname '*.dll' -o -iname '*.exe' | xargs "$triple-strip" --strip-unneeded
sed 's/$/\r/' "$here/README.txt" >"$folder/README.txt"

(cd "$(dirname "$folder")" && zip -q -r -X "$(basename "$folder").zip" "$(basename "$folder")")
echo "$folder.zip"
