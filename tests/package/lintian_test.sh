#!/usr/bin/env bash
# lintian on the built package and its debug symbols: no errors, no warnings, and no
# "info" either; what is overridden is explained in debian/morvane.lintian-overrides.
#
# Usage: lintian_test.sh SOURCE_DIR BUILD_DIR

source_dir=${1:?source folder}
build_dir=${2:?build folder}
source "$(dirname "$0")/package_lib.sh"

command -v lintian >/dev/null || fail "no lintian: ./dev package installs it"
# lintian warns that it runs as root, on stderr; its findings go to stdout.
report=$(lintian --info --display-info --fail-on error,warning,info \
  "$package_file" "$dbgsym_file" 2>/dev/null)
status=$?
[ -z "$report" ] || printf '%s\n' "$report"
[ "$status" -eq 0 ] && [ -z "$report" ] || fail "lintian has findings (exit $status)"
note "PASS: lintian finds nothing in $(basename "$package_file") and $(basename "$dbgsym_file")"
