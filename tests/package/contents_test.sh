#!/usr/bin/env bash
# Unpacks the built package into a scratch folder and checks every path in it: it holds
# exactly what cmake --install installs (plus Debian's copyright and changelog), the
# programs are stripped with their debug symbols in the -dbgsym package, and each file
# is what the desktop, a software centre and man(1) expect; then runs the unpacked
# programs.
#
# Usage: contents_test.sh SOURCE_DIR BUILD_DIR WORK_DIR   (CMAKE in the environment)

source_dir=${1:?source folder}
build_dir=${2:?build folder}
work=${3:?scratch folder}
source "$(dirname "$0")/package_lib.sh"

for tool in readelf identify appstreamcli desktop-file-validate mandoc xmllint; do
  command -v "$tool" >/dev/null || fail "no $tool: ./dev installs it"
done
rm -rf "$work"
root=$work/root
mkdir -p "$root" "$work/cmake-root"
dpkg-deb -x "$package_file" "$root" || fail "dpkg-deb -x $package_file failed"

# Every file and link, as a path under the root.
list_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

# What the build installs, with the manual pages compressed as debhelper does.
DESTDIR=$work/cmake-root "${CMAKE:-cmake}" --install "$build_dir" --prefix /usr >/dev/null ||
  fail "cmake --install failed"
expected=$(list_files "$work/cmake-root" | sed -E 's|^(usr/share/man/.*)$|\1.gz|'
  printf '%s\n' usr/share/doc/morvane/copyright usr/share/doc/morvane/changelog.Debian.gz \
    usr/share/lintian/overrides/morvane)
difference=$(diff <(sort <<<"$expected") <(list_files "$root")) ||
  fail "the package (>) and cmake --install (<) differ: $difference"

dbgsym_files=$(dpkg-deb -c "$dbgsym_file" 2>/dev/null) || fail "no debug symbols package $dbgsym_file"

check_program() {
  local file=$1 sections build_id
  readelf -h "$file" 2>/dev/null | grep -qE 'Type: +(EXEC|DYN)' || fail "$file is not an executable"
  sections=$(readelf -S -W "$file")
  grep -qE '\.(debug_info|symtab) ' <<<"$sections" && fail "$file is not stripped"
  build_id=$(readelf -n "$file" | sed -n 's/^ *Build ID: //p')
  [ -n "$build_id" ] || fail "$file has no build id"
  grep -q "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" <<<"$dbgsym_files" ||
    fail "the debug symbols of $file (build id $build_id) are not in $dbgsym_file"
  [ -f "$root/usr/share/man/man1/$(basename "$file").1.gz" ] || fail "$file has no manual page"
}

check_menu_entry() {
  local file=$1 validation exec_program icon
  validation=$(desktop-file-validate "$file" 2>&1) || fail "invalid menu entry: $validation"
  grep -qE ': (error|warning):' <<<"$validation" && fail "menu entry $file: $validation"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
  [ -x "$root/usr/bin/$exec_program" ] || fail "$file starts '$exec_program', not a packaged program"
  icon=$(sed -n 's/^Icon=//p' "$file")
  compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    fail "$file names the icon '$icon', which is not packaged"
}

check_icon() {
  local file=$1 size actual
  size=$(basename "$(dirname "$(dirname "$file")")")
  actual=$(identify -format '%m %wx%h' "$file") || fail "unreadable icon $file"
  [ "$actual" = "PNG $size" ] || fail "$file is '$actual', not a $size PNG"
}

check_metainfo() {
  local file=$1 validation id binary
  validation=$(appstreamcli validate --no-net "$file" 2>&1) || fail "$file: $validation"
  id=$(xmllint --xpath 'string(/component/id)' "$file")
  [ "$(basename "$file")" = "$id.metainfo.xml" ] || fail "$file is not named by its id '$id'"
  [ -f "$root/usr/share/applications/$id.desktop" ] || fail "no menu entry $id.desktop for $file"
  for binary in $(xmllint --xpath '/component/provides/binary/text()' "$file"); do
    [ -x "$root/usr/bin/$binary" ] || fail "$file provides $binary, which is not packaged"
  done
}

check_manual_page() {
  local file=$1 out
  out=$(zcat "$file" | mandoc -T lint -W warning 2>&1) || fail "$file: $out"
  [ -x "$root/usr/bin/$(basename "$file" .1.gz)" ] || fail "$file describes no packaged program"
}

while IFS= read -r path; do
  file=$root/$path
  case $path in
    usr/bin/*) check_program "$file" ;;
    usr/share/applications/*.desktop) check_menu_entry "$file" ;;
    usr/share/icons/hicolor/*/apps/*.png) check_icon "$file" ;;
    usr/share/metainfo/*.metainfo.xml) check_metainfo "$file" ;;
    usr/share/man/man1/*.1.gz) check_manual_page "$file" ;;
    usr/share/doc/morvane/copyright)
      grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$file" || fail "$file is not in the machine-readable format" ;;
    usr/share/doc/morvane/changelog.Debian.gz)
      zcat "$file" | grep -q "^morvane ($debian_version)" || fail "$file is not at $debian_version" ;;
    usr/share/lintian/overrides/morvane) ;;
    *) fail "unexpected file in the package: $path" ;;
  esac
done < <(list_files "$root")

# The packages that hold a library a program links: none more and none less is what
# the package may depend on.
owner_of() {
  local path=$1 other
  other=${path#/usr}
  [ "$other" = "$path" ] && other=/usr$path
  dpkg -S "$path" 2>/dev/null || dpkg -S "$other" 2>/dev/null
}
linked_packages() {
  local program name path
  for program in "$root"/usr/bin/*; do
    while read -r name path; do
      owner_of "$path" | sed 's/:.*//' | grep . || fail "no package holds $path ($name)"
    done < <(ldd "$program" | awk '{print $1, $3}' |
      grep -Fwf <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'))
  done | sort -u
}
depends=$(dpkg-deb -f "$package_file" Depends | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | sort -u)
linked=$(linked_packages) || exit 1
[ "$depends" = "$linked" ] ||
  fail "the package depends on (<) other packages than those of its libraries (>): $(diff <(echo "$depends") <(echo "$linked"))"

# The unpacked programs run with the machine's libraries; the window program answers
# --version without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/morvane" --version) ||
  fail "morvane --version failed"
[ "$out" = "morvane ${debian_version%-*}" ] || fail "morvane --version says '$out'"
check_filter "$root/usr/bin/morvane-convert"

note "PASS: every path of $package_file checked"
