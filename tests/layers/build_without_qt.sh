#!/usr/bin/env bash
# The conversion, the codec and the filter configured by the preset no-qt, which forbids
# finding Qt, then built and tested in BUILD_DIR: no Qt header reaches any compile, and the
# codec's tests are among those that pass.
#
# Usage: build_without_qt.sh CMAKE SOURCE_DIR BUILD_DIR
set -euo pipefail
cmake=$1 source=$2 build=$3
ctest=$(dirname "$cmake")/ctest
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$build"
log=$build.log
run() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "$* (the whole log: $log)"; }; }
: >"$log"
cd "$source"
run "$cmake" --preset no-qt -B "$build"
run "$cmake" --build "$build" --parallel 4

# Not one compile names a folder of Qt's.
if grep -qiE -- '-(I|isystem) ?[^ ]*qt6' "$build/compile_commands.json"; then
  fail "a compile without Qt names Qt's headers: $build/compile_commands.json"
fi
[ -x "$build/tests/codec/codec_tests" ] || fail "the codec's tests were not built"
run "$ctest" --test-dir "$build" --output-on-failure --parallel 4 --timeout 300
grep -q 'tests passed' "$log" || fail "no tests ran"
tests=$("$ctest" --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
codec=$("$ctest" --test-dir "$build" -N -R '^(CodeText|CodePage|ConvertCodeText)' |
  sed -n 's/^Total Tests: //p')
[ "${codec:-0}" -gt 0 ] || fail "none of the codec's tests is among the $tests run"
echo "$tests tests passed without Qt, $codec of them the codec's"
