#!/usr/bin/env bash
# windows/wine-loader/wine, which every test starts Wine through: it runs the next wine in
# PATH with the arguments as given and passes on its exit status, without address-space
# randomisation where the personality can be set, and as it is where it cannot.
#
# Usage: wine_loader_test.sh WINE_LOADER_DIR
set -uo pipefail
loader=${1:?windows/wine-loader}
work=$(mktemp -d /tmp/morvane-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  printf 'FAIL: %s\n' "$1" >&2
  failures=$((failures + 1))
}

# A stand-in for Wine that tells its arguments and personality, and exits with status 3.
mkdir "$work/wine-bin" "$work/no-personality"
cat >"$work/wine-bin/wine" <<'END'
#!/bin/sh
printf '<%s>' "$@"
printf '\npersonality %s\n' "$(cat /proc/self/personality)"
exit 3
END
# A setarch like the one of a container that forbids changing the personality.
printf '#!/bin/sh\necho "setarch: Operation not permitted" >&2\nexit 1\n' >"$work/no-personality/setarch"
chmod +x "$work/wine-bin/wine" "$work/no-personality/setarch"

# run PATH ARGS...: the loader's output in $output, its status in $status
run() {
  local path=$1
  shift
  output=$(PATH=$path "$loader/wine" "$@" 2>&1)
  status=$?
}

randomisation_off() {
  local personality
  personality=$(sed -n 's/^personality //p' <<<"$output")
  [ -n "$personality" ] && (((0x$personality & 0x0040000) != 0))
}

if setarch -R true 2>/dev/null; then
  run "$loader:$work/wine-bin:$PATH" 'two words' '' '*'
  [ "$status" = 3 ] || fail "the exit status of wine was not passed on (got $status: $output)"
  grep -qxF '<two words><><*>' <<<"$output" || fail "the arguments changed on the way: $output"
  randomisation_off || fail "wine ran with address-space randomisation: $output"
else
  echo "note: this machine forbids setting the personality; only the fallback is checked"
fi

# The loader's folder twice, once spelt with a trailing slash: it must not run itself.
run "$loader:$loader/:$work/no-personality:$work/wine-bin:$PATH" one
[ "$status" = 3 ] || fail "without a settable personality wine did not run (got $status: $output)"
grep -qxF '<one>' <<<"$output" || fail "without a settable personality the arguments changed: $output"
# (unless this test itself already runs without it, as under gdb or setarch -R)
if ((($(sed 's/^/0x/' /proc/self/personality) & 0x0040000) == 0)); then
  randomisation_off && fail "randomisation was off although setarch refused: $output"
fi

run "$loader:/nonexistent" one
[ "$status" = 127 ] && grep -q 'no wine in PATH' <<<"$output" ||
  fail "without a wine in PATH the loader did not say so (got $status: $output)"

[ "$failures" = 0 ] && echo "PASS: wine-loader" || exit 1
