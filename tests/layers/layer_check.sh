#!/usr/bin/env bash
# Builds a target that includes one header and checks the outcome: "builds", or "hidden"
# when the compiler must not find the header (another message, a typo say, fails).
#
# Usage: layer_check.sh CMAKE BUILD_DIR TARGET HEADER builds|hidden
set -uo pipefail
cmake=$1 build=$2 target=$3 header=$4 expect=$5

output=$("$cmake" --build "$build" --target "$target" 2>&1)
status=$?
case $expect in
  builds)
    [ "$status" -eq 0 ] && exit 0
    printf '%s\n' "$output" >&2
    echo "FAIL: $target: $header is not found, but the layer may use it" >&2
    ;;
  hidden)
    if [ "$status" -ne 0 ] && grep -qF "$header: No such file or directory" <<<"$output"; then
      exit 0
    fi
    printf '%s\n' "$output" >&2
    if [ "$status" -eq 0 ]; then
      echo "FAIL: $target: $header builds, but the layer must not see it" >&2
    else
      echo "FAIL: $target: the build failed, but not because $header was not found" >&2
    fi
    ;;
  *) echo "layer_check.sh: expected 'builds' or 'hidden', not '$expect'" >&2 ;;
esac
exit 1
