#!/usr/bin/env bash
# The Windows zip unpacked into an empty folder: it holds the programs, the Qt and mingw
# DLLs, the windows platform and style plugins, all stripped, README.txt (which names the
# .msi of the same version) and the licence texts of what is shipped, and nothing only the
# tests need; morvane.exe is a windowed program (no console) with its icon. With CONVERT=1, morvane-convert.exe converts a file there in a fresh
# Wine prefix, with no other folder on its DLL path. (That morvane.exe starts from such a
# folder and shows its window is what desktop_test.sh shows for every desktop test.)
#
# Usage: zip_test.sh ZIP WORK   (CONVERT=1 where the zip holds the filter)
set -euo pipefail
zip=$1 work=$2
source "$(dirname "$0")/../../windows/wine-env.sh"
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
folders=("$work"/unpacked/*)
[ "${#folders[@]}" -eq 1 ] || fail "the zip does not hold one folder"
folder=${folders[0]}

expected=(morvane.exe README.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
  platforms/qwindows.dll styles/qwindowsvistastyle.dll
  licences/README.txt licences/LGPL-3.txt licences/GPL-3.txt licences/Qt-copyright.txt
  licences/GCC-runtime-copyright.txt licences/mingw-w64-copyright.txt)
[ "${CONVERT:-0}" = 1 ] && expected+=(morvane-convert.exe)
for file in "${expected[@]}"; do
  [ -f "$folder/$file" ] || fail "the zip has no $file"
done
[ ! -e "$folder/Qt6Test.dll" ] || fail "the zip holds Qt6Test.dll, which only the tests use"
grep -qF "$(basename "$folder").msi" "$folder/README.txt" || fail "README.txt does not name the .msi"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/licences/GCC-runtime-copyright.txt" ||
  fail "the GCC runtime's licence text lacks its exception"
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$folder/licences/LGPL-3.txt" || fail "LGPL-3.txt is not the LGPL"
# Every shipped DLL is named in the licences' README, which says what covers it.
while IFS= read -r -d '' dll; do
  grep -qiF "$(basename "$dll")" "$folder/licences/README.txt" ||
    fail "licences/README.txt says nothing of ${dll#"$folder"/}"
done < <(find "$folder" -iname '*.dll' -print0)

headers=$(x86_64-w64-mingw32-objdump -p "$folder/morvane.exe")
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" || fail "morvane.exe is not a windowed program"
# An icon group (resource type 14) among the resources' types.
sed -n '/Resource Directory section/,$p' <<<"$headers" | grep -q '^[0-9a-f]*   Entry: ID: 0x00000e,' ||
  fail "morvane.exe carries no icon"

while IFS= read -r -d '' binary; do
  if x86_64-w64-mingw32-objdump -h "$binary" | grep -q '\.debug_'; then
    fail "${binary#"$folder"/} is not stripped"
  fi
done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)

if [ "${CONVERT:-0}" = 1 ]; then
  morvane_wine_env "$work/prefix"
  # .cat "A^B", a 183 and a line break: .fxi 65 168 66, the 183 emits nothing, 13 10 stays.
  printf 'A^B\267\r\n' >"$work/in.cat"
  (cd "$work" && wine "$folder/morvane-convert.exe" cat-to-fxi in.cat -o out.fxi) ||
    { morvane_wine_stop; fail "morvane-convert.exe failed"; }
  morvane_wine_stop
  cmp "$work/out.fxi" <(printf 'A\250B\r\n') || fail "morvane-convert.exe converted wrongly"
fi
rm -rf "$work"
echo "PASS: the Windows zip"
