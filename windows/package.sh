#!/usr/bin/env bash
# Lays out the Windows programs with everything they need to run on a Windows that has
# nothing else installed, and zips them:
#   windows/package.sh FOLDER QT_PREFIX PROGRAM.exe...
# gives FOLDER/ (the programs, the Qt and mingw DLLs they load, the windows platform and
# style plugins, all stripped; README.txt and licences/, the licence texts of what is
# shipped) and FOLDER.zip holding FOLDER/. The .msi is made from the same FOLDER/.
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
# Texts with Windows line breaks, for Notepad.
windows_text() { sed 's/$/\r/' "$1" >"$2"; }
# It names the .msi and the zip of this version.
sed "s/morvane-VERSION-windows-x64/$(basename "$folder")/g" "$here/README.txt" |
  windows_text /dev/stdin "$folder/README.txt"

# The licence texts, from the Debian packages the shipped files come from: Qt's DLLs are
# built from the source of qt6-base (of qt6-base-dev's version, whose copyright file lists
# its authors and licences), the GCC runtime DLLs are gcc-mingw-w64's, libwinpthread-1.dll
# and the start-up code in every program mingw-w64's.
mkdir "$folder/licences"
licence_files=(
  /usr/share/doc/qt6-base-dev/copyright:Qt-copyright.txt
  /usr/share/common-licenses/LGPL-3:LGPL-3.txt
  /usr/share/common-licenses/GPL-3:GPL-3.txt
  /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright:GCC-runtime-copyright.txt
  /usr/share/doc/mingw-w64-x86-64-dev/copyright:mingw-w64-copyright.txt
)
for pair in "${licence_files[@]}"; do
  [ -f "${pair%%:*}" ] || { echo "package.sh: no ${pair%%:*} to take a licence text from" >&2; exit 1; }
  windows_text "${pair%%:*}" "$folder/licences/${pair#*:}"
done
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
sed "s/@QT_VERSION@/$qt_version/" "$here/licences.txt" | windows_text /dev/stdin "$folder/licences/README.txt"

(cd "$(dirname "$folder")" && zip -q -r -X "$(basename "$folder").zip" "$(basename "$folder")")
echo "$folder.zip"
