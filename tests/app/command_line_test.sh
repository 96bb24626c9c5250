#!/usr/bin/env bash
# The window program's command line: --help and --version answer without a display, and
# anything else that is not Qt's own option is refused with exit status 2.
#
# Usage: command_line_test.sh MORVANE VERSION
set -uo pipefail

morvane=${1:?program}
version=${2:?version}
failures=0
# Qt's runtime folder for the runs, private and removed at the end.
runtime=$(mktemp -d /tmp/morvane-test.XXXXXX) || exit 1
trap 'rm -rf "$runtime"' EXIT

# run ENVIRONMENT ARGS...: runs the program; sets status, out and err.
run() {
  local environment=$1 errors
  shift
  errors=$(mktemp)
  # shellcheck disable=SC2086 # the environment is a list of words
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $environment \
    XDG_RUNTIME_DIR="$runtime" timeout 60 "$morvane" "$@" 2>"$errors")
  status=$?
  err=$(<"$errors")
  rm -f "$errors"
}

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN ENVIRONMENT ARGS...
# The patterns are extended regular expressions over the whole output; "" is no output.
expect() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  run "$@"
  if [ "$status" -ne "$want_status" ] || ! [[ $out =~ ^${want_out}$ ]] ||
     ! [[ $err =~ ^${want_err}$ ]]; then
    printf 'FAIL: %s: exit %s\n--- stdout:\n%s\n--- stderr:\n%s\n' "$name" "$status" "$out" "$err" >&2
    failures=$((failures + 1))
  else
    printf 'ok: %s\n' "$name"
  fi
}

usage='Usage: [^ ]*morvane \[options\]'$'\n'".*"'-h, --help  .*-v, --version  .*'
no_display=NO_DISPLAY=1
offscreen=QT_QPA_PLATFORM=offscreen
refused="morvane: %s \(try --help\)"

expect "--version without a display" 0 "morvane $version" "" $no_display --version
expect "-v without a display" 0 "morvane $version" "" $no_display -v
expect "--help without a display" 0 "$usage" "" $no_display --help
expect "-h without a display" 0 "$usage" "" $no_display -h
expect "--help wins over a wrong option" 0 "$usage" "" $no_display --bogus --help
expect "--version wins over an argument" 0 "morvane $version" "" $no_display prog.cat --version
# shellcheck disable=SC2059 # the message is the format
expect "an unknown option" 2 "" "$(printf "$refused" "unknown option 'bogus'")" \
  $offscreen --bogus
# shellcheck disable=SC2059
expect "an argument" 2 "" "$(printf "$refused" "takes no arguments, not even 'prog.cat'")" \
  $offscreen prog.cat
# Qt's own options are QApplication's: only what is left after them is refused.
# shellcheck disable=SC2059
expect "Qt's options are taken" 2 "" "$(printf "$refused" "unknown option 'bogus'")" \
  "" -platform offscreen -reverse --bogus

[ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s)" >&2; exit 1; }
