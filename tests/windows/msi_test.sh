#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix, installed and removed silently as IT
# staff deploy it (msiexec /qn). Two parts:
#   install   the files, the Start-menu shortcut and the entry among the installed programs
#             are where they belong; the program started through the shortcut opens its
#             window and converts through the clipboard (tests/desktop/clipboard_test.sh);
#             a second install of the same package leaves one entry
#   upgrade   an older version (0.9.0, with a file that the new one no longer has and
#             another README.txt), then this one: one entry, of this version, with this
#             version's files only; the older one then refuses to go in over it, and this
#             version built again (another product code) replaces it
# Both end with a silent uninstall that leaves the prefix's files and registry as they were
# before the first install.
#
# Usage: msi_test.sh install|upgrade MSI FOLDER ICON WORK
#   (FOLDER: the zip's folder that the .msi was made from; CLIPBOARD_TOOL, WINDOW_TOOL and
#    SHOTS in the environment for the install part)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../windows/wine-env.sh"
part=$1 msi=$2 folder=$3 icon=$4 work=$5
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
trap '(morvane_wine_vars "$prefix" && morvane_wine_stop)' EXIT
morvane_wine_env "$prefix"
# msiexec right after the prefix's first start fails to load a DLL (exit 53) unless Wine's
# start-up has finished.
wineserver -w
settled() { wineserver -w; }
snapshot() { settled; python3 "$here/prefix_snapshot.py" "$prefix" >"$work/$1.snapshot"; }
snapshot before

# msiexec's own record of what it did, shown when it fails.
msiexec_quiet() {
  local log=$work/msiexec-$1.log status=0
  shift
  wine msiexec "$@" /qn /l*v "Z:${log//\//\\}" </dev/null >/dev/null 2>&1 || status=$?
  return "$status"
}
install() {
  msiexec_quiet "install-$(basename "$1" .msi)" /i "Z:${1//\//\\}" ||
    { tail -n 30 "$work"/msiexec-install-*.log >&2 || true; fail "msiexec /i $(basename "$1") failed"; }
}

# msiinfo writes Windows line breaks.
msi_property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
product_code() { msi_property "$1" ProductCode; }
# The entries of installed programs named Morvane, as Wine's list of them shows them.
morvane_entries() { wine uninstaller --list </dev/null 2>/dev/null | tr -d '\r' | grep -c '|||Morvane$' || true; }
# The uninstall entry of product $1: per-user packages have theirs under HKCU on Windows;
# Wine keeps every package's under HKLM.
uninstall_entry() {
  local hive
  for hive in HKCU HKLM; do
    wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" \
      </dev/null 2>/dev/null | tr -d '\r' && return 0
  done
  return 1
}
entry_value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$2"; }

install_dir() { printf '%s\n' "$prefix"/drive_c/users/*/AppData/Local/Programs/Morvane; }
shortcut() { printf '%s\n' "$prefix"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/Morvane.lnk; }

# The installed files are the folder's, and the one entry is of VERSION, with its publisher
# and uninstall command.
expect_installed() {
  local version=$1 from=$2 code=$3 entry
  [ -d "$(install_dir)" ] || fail "nothing in %LOCALAPPDATA%\\Programs\\Morvane"
  diff -r "$from" "$(install_dir)" >"$work/files.diff" ||
    { cat "$work/files.diff" >&2; fail "the installed files are not those of $version"; }
  [ -f "$(shortcut)" ] || fail "no Morvane shortcut in the user's Start menu"
  [ "$(morvane_entries)" = 1 ] || fail "$(morvane_entries) entries of Morvane among the installed programs, not one"
  entry=$(uninstall_entry "$code") || fail "no uninstall entry for $code"
  [ "$(entry_value DisplayName "$entry")" = Morvane ] || fail "the entry is not named Morvane: $entry"
  [ "$(entry_value DisplayVersion "$entry")" = "$version" ] || fail "the entry is not of $version: $entry"
  [ -n "$(entry_value Publisher "$entry")" ] || fail "the entry names no publisher: $entry"
  grep -qi "^ *UninstallString .*MsiExec.exe /X$code" <<<"$entry" ||
    fail "the entry has no uninstall command: $entry"
}

# Removes package $1 (the one installed) and compares the prefix with the one before.
uninstall_and_compare() {
  msiexec_quiet uninstall /x "Z:${1//\//\\}" ||
    { tail -n 30 "$work/msiexec-uninstall.log" >&2; fail "msiexec /x failed"; }
  [ "$(morvane_entries)" = 0 ] || fail "Morvane is still among the installed programs"
  snapshot after
  diff "$work/before.snapshot" "$work/after.snapshot" >"$work/left.diff" ||
    { head -n 40 "$work/left.diff" >&2; fail "the uninstall left the prefix other than it was (above: < before, > after)"; }
}

code=$(product_code "$msi")
version=$(msi_property "$msi" ProductVersion)
installed=$msi
case $part in
  install)
    install "$msi"
    expect_installed "$version" "$folder" "$code"

    # The program through its shortcut, on a desktop of its own, with processes of the
    # prefix started afresh there. The installed morvane.exe is the only one the prefix
    # has: no other folder is on its DLL path, and the zip is not unpacked there.
    morvane_wine_stop
    MORVANE=$here/start_morvane_shortcut.sh MORVANE_SHORTCUT=$(shortcut) \
      MORVANE_WINEPREFIX=$prefix DESKTOP_PLATFORM=$here/wine_desktop.sh \
      DESKTOP_WORK=$work/desktop FIRST_CODE=1 \
      bash "$here/../desktop/clipboard_test.sh" 0 || fail "the program started through its shortcut did not convert"
    morvane_wine_stop

    install "$msi"
    expect_installed "$version" "$folder" "$code"
    ;;
  upgrade)
    # The older version: another README.txt and a file that this one does not have.
    cp -r "$folder" "$work/old"
    echo "Morvane 0.9.0" >"$work/old/README.txt"
    echo "only in 0.9.0" >"$work/old/obsolete.txt"
    bash "$here/../../windows/msi.sh" "$work/old" 0.9.0 "$icon" "$work/old.msi" >/dev/null
    install "$work/old.msi"
    expect_installed 0.9.0 "$work/old" "$(product_code "$work/old.msi")"
    install "$msi"
    expect_installed "$version" "$folder" "$code"
    if msiexec_quiet downgrade /i "Z:${work//\//\\}\\old.msi"; then
      fail "the older version went in over the newer one"
    fi
    expect_installed "$version" "$folder" "$code"
    # The same version built again has a product code of its own: it replaces this one.
    bash "$here/../../windows/msi.sh" "$folder" "$version" "$icon" "$work/rebuilt.msi" >/dev/null
    [ "$(product_code "$work/rebuilt.msi")" != "$code" ] || fail "a new build kept the product code"
    install "$work/rebuilt.msi"
    expect_installed "$version" "$folder" "$(product_code "$work/rebuilt.msi")"
    installed=$work/rebuilt.msi
    ;;
  *) fail "no such part: $part" ;;
esac
uninstall_and_compare "$installed"
morvane_wine_stop
rm -rf "$work"
echo "PASS: the installer under Wine ($part)"
