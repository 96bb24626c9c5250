#!/usr/bin/env bash
# The window program's command line: --help and --version answer without a display, and
# anything else that is not Qt's own option is refused with exit status 2, also without a
# display.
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

usage='Usage: [^ ]*morvane \[options\]'$'\n'".*"'-h, --help  .*-v, --version  .*--code-page <N>  .*874, 1250-1258.*'
no_display=NO_DISPLAY=1
offscreen=QT_QPA_PLATFORM=offscreen
refused="morvane: %s \(try --help\)"

expect "--version without a display" 0 "morvane $version" "" $no_display --version
expect "-v without a display" 0 "morvane $version" "" $no_display -v
expect "--help without a display" 0 "$usage" "" $no_display --help
expect "-h without a display" 0 "$usage" "" $no_display -h
expect "--help wins over a wrong option" 0 "$usage" "" $no_display --bogus --help
expect "--version wins over an argument" 0 "morvane $version" "" $no_display prog.cat --version
# Refusals come before the window's application, which needs a display: they are the same
# with one and without. Qt's own options are left to QApplication: only what is left after
# them is refused, also where one's value looks like an argument or an option.
refusals=(
  "an unknown option|--bogus: unknown option|--bogus"
  "an unknown short option|-x: unknown option|-x"
  "an unknown option with a value|--bogus: unknown option|--bogus=1"
  "a file points to the filter|prog.cat: the window reads no files; morvane-convert converts files|prog.cat"
  "Qt's options are taken|--bogus: unknown option|-platform offscreen -reverse --bogus"
  "Qt's options with two dashes|--bogus: unknown option|--platform offscreen --bogus"
  "a Qt option's value is not an argument|--bogus: unknown option|-title prog.cat --bogus"
  "a Qt option's value is not an option|prog.cat: the window reads no files; morvane-convert converts files|-style --bogus prog.cat"
  "Qt's options with an attached value|--bogus: unknown option|-style=fusion -stylesheet=a.qss --bogus"
  "Qt's X11 options|prog.cat: the window reads no files; morvane-convert converts files|-display :99 -name n -nograb prog.cat"
  "a Qt option it takes without a value|-platform: unknown option|-platform=offscreen"
  "--code-page without its value|--code-page: needs a code page|--code-page"
  "-code-page without its value|-code-page: needs a code page|-code-page"
)
# --code-page takes the single-byte Windows code pages that have a table, and nothing else;
# one it takes is no argument, so what follows is still looked at.
for value in 1249 1259 932 65001 0 -1250 abc ''; do
  refusals+=("--code-page '$value'|--code-page: no code page '$value'; it takes 874 or 1250 to 1258|--code-page=$value")
done
for value in 874 1250 1258; do
  refusals+=("--code-page $value is taken|prog.cat: the window reads no files; morvane-convert converts files|--code-page $value prog.cat")
done
for environment in $no_display $offscreen; do
  for refusal in "${refusals[@]}"; do
    IFS='|' read -r name problem arguments <<<"$refusal"
    # shellcheck disable=SC2059 # the message is the format
    # shellcheck disable=SC2086 # the arguments are a list of words
    expect "$name ($environment)" 2 "" "$(printf "$refused" "$problem")" $environment $arguments
  done
done

[ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s)" >&2; exit 1; }
