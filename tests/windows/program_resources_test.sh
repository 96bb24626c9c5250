#!/usr/bin/env bash
# What Windows reads from the programs of the zip folder: a version resource that names the
# product, its version and its maker (Explorer's Details tab), and a manifest that runs the
# program as the user who starts it, aware of each monitor's scale, with version 6 of the
# common controls, and in the system's ANSI code page (no UTF-8 code page).
#
# Usage: program_resources_test.sh FOLDER VERSION PUBLISHER
set -euo pipefail
folder=$1 version=$2 publisher=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

programs=(morvane)
[ -f "$folder/morvane-convert.exe" ] && programs+=(morvane-convert)
for program in "${programs[@]}"; do
  exe=$folder/$program.exe
  info=$(wrestool -x --raw --type=16 "$exe" | python3 "$here/version_info.py") ||
    fail "$program.exe has no readable version resource"
  expected=(
    "fixed.FileVersion=$version.0" "fixed.ProductVersion=$version.0"
    "StringFileInfo/040904B0/ProductName=Morvane"
    "StringFileInfo/040904B0/ProductVersion=$version"
    "StringFileInfo/040904B0/FileVersion=$version"
    "StringFileInfo/040904B0/CompanyName=$publisher"
    "StringFileInfo/040904B0/OriginalFilename=$program.exe"
  )
  for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$info" || fail "$program.exe's version resource lacks $line; it says:
$info"
  done
  grep -q '^StringFileInfo/040904B0/FileDescription=.' <<<"$info" ||
    fail "$program.exe's version resource has no description"

  manifest=$(mktemp "${TMPDIR:-/tmp}/morvane-manifest.XXXXXX")
  trap 'rm -f "$manifest"' EXIT
  wrestool -x --raw --type=24 --name=1 "$exe" >"$manifest"
  [ -s "$manifest" ] || fail "$program.exe has no manifest"
  xmllint --noout "$manifest" || fail "$program.exe's manifest is not well-formed XML"
  value() { xmllint --xpath "string($1)" "$manifest"; }
  [ "$(value '//*[local-name()="requestedExecutionLevel"]/@level')" = asInvoker ] ||
    fail "$program.exe's manifest does not run it as the user who starts it"
  [ "$(value '//*[local-name()="dpiAwareness"]')" = "PerMonitorV2, PerMonitor" ] ||
    fail "$program.exe's manifest does not make it aware of each monitor's scale"
  [ "$(value '//*[local-name()="dpiAware"]')" = true/pm ] ||
    fail "$program.exe's manifest lacks the per-monitor awareness of Windows 8.1"
  [ "$(value '//*[local-name()="assemblyIdentity"][@name="Microsoft.Windows.Common-Controls"]/@version')" = 6.0.0.0 ] ||
    fail "$program.exe's manifest does not ask for version 6 of the common controls"
  [ "$(value 'count(//*[local-name()="activeCodePage"])')" = 0 ] ||
    fail "$program.exe's manifest sets a code page: its codes are those of the ANSI code page"
  rm -f "$manifest"
done
echo "PASS: version resources and manifests of ${programs[*]}"
