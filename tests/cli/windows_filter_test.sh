#!/usr/bin/env bash
# morvane-convert.exe run as a user runs it, from a shell on the build machine: under Wine
# when cross-compiled (the emulator the build names), directly on Windows. Exact bytes
# through files, standard input and output, pipes and --output-dir; the messages and exit
# statuses of its errors; Ctrl+C while it writes.
#
#   windows_filter_test.sh Conversion|Errors|Interruption FILTER.exe char_table.cpp [EMULATOR...]
#
# The expected conversion is worked out here, code by code, from the pairs of the table in
# conversion/char_table.cpp (whose values the conversion tests check).
set -uo pipefail

group=$1
filter=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
table=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
shift 3
emulator=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-windows-filter-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Names reach Wine as UTF-8.
export LC_ALL=C.UTF-8

failures=0
fail() {
  printf 'FAILED: %s\n' "$*" >&2
  failures=$((failures + 1))
}

# The filter, through the emulator if there is one. A filter that went wrong (one that
# appended its input to itself, say) is stopped rather than left to fill the disk.
filter() {
  timeout -k 10 120 "${emulator[@]}" "$filter" "$@"
}

# Runs the filter with the given arguments; standard input from $stdin (default nothing),
# standard output into "out" and standard error into "err", the exit status in $status.
# Files, not pipes, take the output: a pipe would stay open while Wine's services run.
stdin=/dev/null
run() {
  filter "$@" < "$stdin" > out 2> err
  status=$?
  stdin=/dev/null
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1 ($(head -c 300 err))"
}
expect_err() {
  local expected
  expected=$(printf '%s\n' "$1")
  [ "$(cat err)" = "$expected" ] || fail "$2: standard error was [$(cat err)], expected [$expected]"
}
expect_same() {
  cmp -s "$1" "$2" || fail "$3: $1 differs from $2 ($(cmp "$1" "$2" 2>&1 | head -n 1))"
}
expect_names() {
  local names
  names=$(ls -A | grep -v -x -e out -e err -e expected | tr '\n' ' ')
  [ "$names" = "$1" ] || fail "$2: the folder holds [$names], expected [$1]"
}

# --- The table and the expected conversion ---------------------------------------------

declare -a to_fxi to_cat
for ((k = 0; k < 256; k++)); do to_fxi[k]=$k to_cat[k]=$k; done
pairs=0
while read -r cat fxi; do
  to_fxi[cat]=$fxi to_cat[fxi]=$cat
  pairs=$((pairs + 1))
done < <(sed -n '/kCodePairs{{/,/}}/p' "$table" | grep -o '{[0-9]*, *[0-9]*}' | tr -d '{},')
if [ "$pairs" -lt 70 ]; then
  echo "could not read the code pairs from $table (found $pairs)" >&2
  exit 1
fi
to_fxi[183]=0  # .cat's mark in front of each carriage return has no .fxi code

# expected DIRECTION INPUT OUTPUT: 183 in front of each 13 towards .cat, then each code
# through the table, nothing where the table says 0.
expected() {
  local direction=$1 code mapped format=''
  for code in $(od -An -v -tu1 "$2"); do
    if [ "$direction" = fxi-to-cat ]; then
      [ "$code" -eq 13 ] && format+='\267'
      mapped=${to_cat[code]}
    else
      mapped=${to_fxi[code]}
    fi
    [ "$mapped" -gt 0 ] && format+=$(printf '\\%03o' "$mapped")
  done
  printf "$format" > "$3"
}

# bytes CODE...: a file's contents from decimal codes.
bytes() {
  local code format=''
  for code in "$@"; do format+=$(printf '\\%03o' "$code"); done
  printf "$format"
}

# --- Wine ------------------------------------------------------------------------------

# The first run through the emulator creates and starts its Wine prefix, whose services
# would otherwise hold that run's files open and whose set-up may say things on its
# standard error: make it a run of its own, whose output is not looked at.
if [ "${#emulator[@]}" -gt 0 ]; then
  filter --version < /dev/null > /dev/null 2>&1
fi

# --- The groups ------------------------------------------------------------------------

conversion() {
  local codes=() k
  for ((k = 0; k < 256; k++)); do codes+=("$k"); done
  bytes "${codes[@]}" > all-codes
  # Every code after a 13 10 pair, a lone 13 and a lone 10, and 0x1A (which ends text in
  # a C runtime's text mode) everywhere: at the start, before a line break, at the end.
  codes=(26)
  for ((k = 0; k < 256; k++)); do codes+=(13 10 "$k" 13 "$k" 10 "$k" 183 13 10); done
  codes+=(26 13 10 13 13 10 10 26)
  bytes "${codes[@]}" > line-breaks
  bytes 65 13 > lone-return-at-end

  local input direction
  for input in all-codes line-breaks lone-return-at-end; do
    for direction in cat-to-fxi fxi-to-cat; do
      local what="$direction of $input"
      expected "$direction" "$input" expected

      run "$direction" "$input"
      expect_status 0 "$what, file to standard output"
      expect_same out expected "$what, file to standard output"

      stdin=$input run "$direction"
      expect_status 0 "$what, standard input to standard output"
      expect_same out expected "$what, standard input to standard output"

      filter "$direction" - < <(cat "$input") > out 2> err
      status=$?
      expect_status 0 "$what, pipe to standard output"
      expect_same out expected "$what, pipe to standard output"

      run "$direction" "$input" -o result
      expect_status 0 "$what, file to -o"
      expect_same result expected "$what, file to -o"
      rm -f result

      stdin=$input run "$direction" -o result
      expect_status 0 "$what, standard input to -o"
      expect_same result expected "$what, standard input to -o"
      rm -f result

      mkdir converted
      run "$direction" "$input" --output-dir converted
      expect_status 0 "$what, to --output-dir"
      expect_same "converted/$input" expected "$what, to --output-dir"
      rm -rf converted
      expect_names "all-codes line-breaks lone-return-at-end " "$what"
    done
  done
}

errors() {
  local hint="the first argument is cat-to-fxi or fxi-to-cat"
  bytes 76 98 108 32 49 94 183 13 10 > good.cat
  bytes 76 98 108 32 49 168 13 10 > good.fxi  # its conversion
  printf 'old' > old.fxi
  cp old.fxi old.copy
  mkdir folder

  run
  expect_status 2 "no direction"
  expect_err "morvane-convert: direction: missing; $hint (try --help)" "no direction"
  run cat-to-fxi --frob good.cat
  expect_status 2 "an unknown option"
  expect_err "morvane-convert: --frob: unknown option (try --help)" "an unknown option"
  run cat-to-fxi good.cat -o
  expect_status 2 "-o without a name"
  expect_err "morvane-convert: -o: needs a file name (try --help)" "-o without a name"
  run cat-to-fxi good.cat -o a -o b
  expect_status 2 "-o twice"
  run cat-to-fxi good.cat -o out.fxi --output-dir folder
  expect_status 2 "-o with --output-dir"
  expect_err "morvane-convert: --output-dir: cannot be used together with -o (try --help)" "-o with --output-dir"

  run --help
  expect_status 0 "--help"
  head -n 1 out | grep -q '^Usage: morvane-convert cat-to-fxi|fxi-to-cat' || fail "--help: $(head -n 1 out)"
  run cat-to-fxi good.cat -o --help
  expect_status 0 "-o --help"
  head -n 1 out | grep -q '^Usage:' || fail "-o --help shows no help"
  run --version
  expect_status 0 "--version"
  grep -qx 'morvane-convert [0-9.]*' out || fail "--version: $(cat out)"

  run cat-to-fxi missing.cat good.cat
  expect_status 1 "a missing input"
  expect_err "morvane-convert: missing.cat: No such file or directory" "a missing input"
  expect_same out good.fxi "a missing input: the other is converted"
  run cat-to-fxi folder good.cat
  expect_status 1 "a folder as input"
  expect_err "morvane-convert: folder: Is a directory" "a folder as input"
  expect_same out good.fxi "a folder as input: the other is converted"

  run cat-to-fxi good.cat -o old.fxi
  expect_status 1 "an existing output"
  expect_err "morvane-convert: old.fxi: exists already; use --force to replace it" "an existing output"
  expect_same old.fxi old.copy "an existing output is kept"
  run cat-to-fxi good.cat missing.cat -o old.fxi
  expect_status 1 "an existing output and a missing input"
  expect_err "morvane-convert: old.fxi: exists already; use --force to replace it
morvane-convert: missing.cat: No such file or directory" "an existing output and a missing input"
  run cat-to-fxi good.cat -o old.fxi --force
  expect_status 0 "--force"
  expect_same old.fxi good.fxi "--force replaces"
  cp old.copy old.fxi

  local name
  for name in good.cat folder/../good.cat 'folder\..\good.cat' .\\good.cat GOOD.CAT; do
    run cat-to-fxi good.cat -o "$name" --force
    expect_status 1 "the input as -o $name"
    expect_err "morvane-convert: $name: is also an input; an input is never written over" "the input as -o $name"
  done
  run cat-to-fxi good.cat --output-dir . --force
  expect_status 1 "the input's own folder as --output-dir"
  expect_err "morvane-convert: ./good.cat: is also an input; an input is never written over" "its own folder"
  filter cat-to-fxi good.cat < /dev/null >> good.cat 2> err
  status=$?
  expect_status 1 "standard output appended to the input"
  expect_err "morvane-convert: good.cat: is also the standard output; an input is never written over" "appended"
  bytes 76 98 108 32 49 94 183 13 10 > expected
  expect_same good.cat expected "the input is not written over"

  run cat-to-fxi good.cat -o nowhere/out.fxi
  expect_status 1 "-o in a missing folder"
  expect_err "morvane-convert: nowhere/out.fxi: No such file or directory" "-o in a missing folder"
  run cat-to-fxi good.cat -o folder
  expect_status 1 "-o a folder"
  expect_err "morvane-convert: folder: Is a directory" "-o a folder"
  run cat-to-fxi good.cat --output-dir nowhere
  expect_status 1 "a missing --output-dir"
  expect_err "morvane-convert: nowhere: No such file or directory" "a missing --output-dir"
  run cat-to-fxi good.cat missing.cat -o all.fxi
  expect_status 1 "-o with a missing input"
  expect_err "morvane-convert: missing.cat: No such file or directory
morvane-convert: all.fxi: not written, as an input could not be read" "-o with a missing input"
  run cat-to-fxi good.cat -o -
  expect_status 0 "-o -"
  expect_same out good.fxi "-o - is standard output"
  run cat-to-fxi good.cat -o NUL
  expect_status 0 "-o NUL, a device"
  # (Windows allows no control characters in names: the name itself is refused.)
  run cat-to-fxi "$(printf 'new\nline.cat')"
  expect_status 1 "a name with a newline"
  expect_err 'morvane-convert: "new\nline.cat": Invalid argument' "a name with a newline"

  # Names beyond any one code page.
  cp good.cat 'prögram Ω ж.cat'
  run cat-to-fxi 'prögram Ω ж.cat' -o 'résultat ∑ 한.fxi'
  expect_status 0 "Unicode names"
  expect_same 'résultat ∑ 한.fxi' good.fxi "Unicode names"
  mkdir 'földer'
  run cat-to-fxi 'prögram Ω ж.cat' --output-dir 'földer'
  expect_status 0 "Unicode names into --output-dir"
  expect_same 'földer/prögram Ω ж.cat' good.fxi "Unicode names into --output-dir"
  run cat-to-fxi 'nöthing ж.cat'
  expect_status 1 "a missing Unicode name"
  expect_err "morvane-convert: nöthing ж.cat: No such file or directory" "a missing Unicode name"

  expect_names "folder földer good.cat good.fxi old.copy old.fxi prögram Ω ж.cat résultat ∑ 한.fxi " \
    "no temporary file is left"
}

# Ctrl+C (Wine turns SIGINT into it) while the filter writes: its temporary file goes, an
# old output stays, and it ends as Windows ends a program on Ctrl+C, STATUS_CONTROL_C_EXIT
# (0xC000013A, of which a POSIX exit status keeps 0x3A).
interruption() {
  if [ "${#emulator[@]}" -eq 0 ]; then
    echo "SKIP: no package mends this: Ctrl+C is sent here through Wine's SIGINT; run on Windows, there is no way to send it" >&2
    exit 77
  fi
  local old
  for old in no yes; do
    rm -f result .result.*
    [ "$old" = yes ] && printf 'old' > result
    mkfifo feed
    filter fxi-to-cat -o result --force < feed > out 2> err &
    local pid=$!
    exec 7> feed
    head -c 300000 /dev/urandom >&7
    local waited
    for ((waited = 0; waited < 300; waited++)); do
      compgen -G '.result.??????' > /dev/null && break
      sleep 0.1
    done
    compgen -G '.result.??????' > /dev/null || fail "no temporary file appeared (old output: $old)"
    # The emulator may run the program as a child of its own: Ctrl+C goes to the program.
    local target=$pid child
    while child=$(pgrep -P "$target" | head -n 1) && [ -n "$child" ]; do target=$child; done
    kill -INT "$target"
    wait "$pid"
    status=$?
    exec 7>&-
    rm -f feed
    expect_status $((0xC000013A & 0xFF)) "Ctrl+C (old output: $old)"
    if [ "$old" = yes ]; then
      [ "$(cat result)" = old ] || fail "Ctrl+C: the old output changed"
      expect_names "result " "Ctrl+C (old output: $old)"
    else
      expect_names "" "Ctrl+C (old output: $old)"
    fi
  done
}

case "$group" in
  Conversion) conversion ;;
  Errors) errors ;;
  Interruption) interruption ;;
  *) echo "unknown group $group" >&2; exit 2 ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
echo "all passed"
