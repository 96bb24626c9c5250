#!/usr/bin/env bash
# The files that describe Morvane to a desktop, a software centre and man(1): the menu
# entry and the AppStream data are valid and name each other, the versions agree, and
# the manual pages render without warnings and list the options that --help lists.
#
# Usage: metadata_test.sh SOURCE_DIR MORVANE MORVANE_CONVERT VERSION APP_ID
set -uo pipefail

source_dir=${1:?source folder}
morvane=${2:?window program}
morvane_convert=${3:?filter}
version=${4:?version}
id=${5:?reverse-DNS name of the menu entry}
entry=$source_dir/resources/$id.desktop
metainfo=$source_dir/resources/$id.metainfo.xml
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

for tool in appstreamcli desktop-file-validate mandoc groff xmllint; do
  command -v "$tool" >/dev/null || { echo "FAIL: no $tool: ./dev installs it" >&2; exit 1; }
done

# The menu entry: hints are advice, warnings and errors are faults.
validation=$(desktop-file-validate "$entry" 2>&1) || fail "invalid menu entry: $validation"
grep -E ': (error|warning):' <<<"$validation" >&2 && fail "the menu entry has errors or warnings"

# The AppStream data.
validation=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $validation"

xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
[ "$(xpath 'string(/component/id)')" = "$id" ] || fail "the AppStream id is not $id"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$id.desktop" ] ||
  fail "the AppStream data does not launch $id.desktop"
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
  fail "the newest AppStream release is not $version"
provided=$(xpath '/component/provides/binary/text()' | sort | tr '\n' ' ')
[ "$provided" = "morvane morvane-convert " ] ||
  fail "the AppStream data provides '$provided', not morvane and morvane-convert"
# The picture it shows is kept in doc/screenshots/, to be published at that address.
screenshot=$(xpath 'string(/component/screenshots/screenshot[@type="default"]/image)')
[ -n "$screenshot" ] || fail "the AppStream data has no screenshot"
[ -f "$source_dir/doc/screenshots/$(basename "$screenshot")" ] ||
  fail "the screenshot $screenshot is not kept in doc/screenshots/"
[ -n "$(xpath 'string(/component/content_rating/@type)')" ] ||
  fail "the AppStream data has no content rating"

# The Debian package's version is this version, packaged for the first or a later time.
changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "${changelog_version%-*}" = "$version" ] ||
  fail "debian/changelog is at $changelog_version, the program at $version"

# lint PAGE: mandoc's warnings and errors, and groff's, as man -l shows the page.
lint() {
  local page=$1 out
  out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $page: $out"
  out=$(LC_ALL=C.UTF-8 groff -ww -mandoc -Tutf8 -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww $page: $out"
}

# The options --help lists: the option words of its indented lines that start with "-".
help_options() {
  "$1" --help | grep -E '^  +-' | sed -E 's/^ +//; s/   .*//' |
    grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}

# The options a page's OPTIONS section lists: each ".It Fl x" and ", Fl \-long".
page_options() {
  sed -n '/^\.Sh OPTIONS/,/^\.Sh /p' "$1" | grep '^\.It Fl' |
    grep -oE 'Fl (\\-)?[a-z][a-z-]*' | sed -E 's/^Fl /-/; s/\\-/-/' | sort -u
}

for page in morvane morvane-convert; do
  file=$source_dir/doc/$page.1
  lint "$file"
  program=$morvane
  [ "$page" = morvane-convert ] && program=$morvane_convert
  drift=$(diff <(help_options "$program") <(page_options "$file"))
  [ -z "$drift" ] || fail "$page --help (<) and $page(1) (>) list other options: $drift"
  [ -n "$(page_options "$file")" ] || fail "$page(1) lists no options"
done

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s)" >&2; exit 1; }
echo "PASS"
