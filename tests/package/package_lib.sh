# Shared steps of the package tests: where the .deb files are, and how to fail.
# Sourced by each test script; bash only. The caller sets build_dir and source_dir.

set -uo pipefail

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

note() { printf '%s\n' "$*" >&2; }

# CTest counts this exit status as skipped.
skip() {
  printf 'SKIP: %s\n' "$*"
  exit 77
}

debian_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version) ||
  fail "cannot read debian/changelog"
package_file=$build_dir/morvane_${debian_version}_$(dpkg --print-architecture).deb
dbgsym_file=$build_dir/morvane-dbgsym_${debian_version}_$(dpkg --print-architecture).deb
# A plain ctest run comes here before any package was built.
[ -f "$package_file" ] || skip "no package $package_file: ./dev package builds it and runs this"

# The sample conversions of the filter's help: the 183 in front of a carriage return and
# every code 0 go, or the 183 comes.
check_filter() {
  local filter=$1 out
  out=$(printf 'A\267\r\nB\0' | "$filter" cat-to-fxi | od -An -c | tr -s ' ')
  [ "$out" = " A \r \n B" ] || fail "$filter cat-to-fxi gave '$out'"
  out=$(printf 'A\r\nB' | "$filter" fxi-to-cat | od -An -t u1 | tr -s ' ')
  [ "$out" = " 65 183 13 10 66" ] || fail "$filter fxi-to-cat gave '$out'"
}
