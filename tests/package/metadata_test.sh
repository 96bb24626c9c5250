#!/usr/bin/env bash
# The files that describe Morvane to a desktop, a software centre and man(1): the menu
# entry and the AppStream data are valid and name each other, the versions agree, and
# the manual pages render without warnings, list the options that --help lists and say
# what the README says.
#
# Usage: metadata_test.sh SOURCE_DIR MORVANE MORVANE_CONVERT VERSION APP_ID PAGE_DIR
set -uo pipefail

source_dir=${1:?source folder}
morvane=${2:?window program}
morvane_convert=${3:?filter}
version=${4:?version}
id=${5:?reverse-DNS name of the menu entry}
page_dir=${6:?folder of the manual pages}
entry=$source_dir/resources/$id.desktop
metainfo=$source_dir/resources/$id.metainfo.xml
failures=0

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

for tool in appstreamcli desktop-file-validate mandoc groff man xmllint col; do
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

# lint PAGE: mandoc's warnings and errors, and groff's, as man -l shows the page in a
# UTF-8 locale and in the C locale (groff's ascii device, which lacks many glyphs).
lint() {
  local page=$1 out
  out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $page: $out"
  out=$(LC_ALL=C.UTF-8 groff -ww -mandoc -Tutf8 -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww -Tutf8 $page: $out"
  out=$(LC_ALL=C groff -ww -mandoc -Tascii -z "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww -Tascii $page: $out"
  local locale
  for locale in C C.UTF-8; do
    out=$(env -u LANG -u LANGUAGE LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man -l $page in the locale $locale: $out"
  done
  # Where glyphs lack, the characters are spelled, not dropped.
  if [[ $(mandoc -T utf8 "$page") == *⁻¹* ]]; then
    out=$(env -u LANG -u LANGUAGE LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null)
    [[ $out == *'^-1'* ]] || fail "man -l $page in the locale C does not show ⁻¹ as ^-1"
  fi
}

# A page as man shows it, in plain text, each paragraph on one line.
render() { mandoc -T utf8 -O width=1000 "$1" | LC_ALL=C.UTF-8 col -bx; }

# The options --help lists: the option words of its indented lines that start with "-".
help_options() {
  "$1" --help | grep -E '^  +-' | sed -E 's/^ +//; s/   .*//' |
    grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}

# The options a page's OPTIONS section lists: the words with "-" of its entries' names.
page_options() {
  render "$1" | sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^ {7}-' | sed -E 's/^ +//' |
    grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}

# The README's text for the pages: each "<!-- man: NAME -->" ... "<!-- man end -->" excerpt,
# one paragraph or list item a line, without Markdown's marks.
excerpt() {
  awk -v name="$1" '
    $0 == "<!-- man: " name " -->" { inside = 1; found = 1; next }
    inside && $0 == "<!-- man end -->" { inside = 0 }
    !inside { next }
    /^```/ { code = !code; flush(); next }
    code || /^$/ || /^- / { flush() }
    { sub(/^- /, ""); sub(/^ +/, ""); gsub(/`|\*\*/, ""); text = text " " $0 }
    code { flush() }
    function flush() { gsub(/ +/, " ", text); sub(/^ /, "", text); if (text != "") print text; text = "" }
    END { flush(); exit !found }
  ' "$source_dir/README.md"
}

for page in morvane morvane-convert; do
  file=$page_dir/$page.1
  [ -f "$file" ] || { fail "no manual page $file"; continue; }
  lint "$file"
  program=$morvane
  [ "$page" = morvane-convert ] && program=$morvane_convert
  drift=$(diff <(help_options "$program") <(page_options "$file"))
  [ -z "$drift" ] || fail "$page --help (<) and $page(1) (>) list other options: $drift"
  [ -n "$(page_options "$file")" ] || fail "$page(1) lists no options"
  # Every word the outline takes from the README is on the page, as the README has it.
  text=$(render "$file" | tr -s ' \n' ' ')
  for name in $(sed -n 's/^@readme \(.*\)@$/\1/p' "$source_dir/doc/$page.1.in"); do
    paragraphs=$(excerpt "$name") || { fail "$page(1) takes '$name', which the README lacks"; continue; }
    while IFS= read -r paragraph; do
      grep -qF -- "$paragraph" <<<"$text" || fail "$page(1) lacks the README's \"$paragraph\""
    done <<<"$paragraphs"
  done
done

# Every excerpt the README marks for the pages is on one.
for name in $(sed -n 's/^<!-- man: \(.*\) -->$/\1/p' "$source_dir/README.md"); do
  grep -qx "@readme $name@" "$source_dir"/doc/*.1.in || fail "no manual page takes the README's '$name'"
done

[ "$failures" -eq 0 ] || { echo "FAIL: $failures check(s)" >&2; exit 1; }
echo "PASS"
