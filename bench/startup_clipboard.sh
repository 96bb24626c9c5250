#!/usr/bin/env bash
# How long the window takes to appear on an X desktop (Xvfb and openbox) with different
# things on the clipboard, and how long until the clipboard's text is in the source pane
# (the status line is cleared then). Medians of several starts, in seconds.
#   bench/startup_clipboard.sh [BUILD_DIR]      (default: build; RUNS=5 SIZE_MIB=10)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build}")
runs=${RUNS:-5}
size_mib=${SIZE_MIB:-10}
MORVANE=$build/app/morvane
DESKTOP_WORK=$build/bench-startup
SHOTS=$DESKTOP_WORK/shots
owner=$build/tests/desktop/silent_clipboard_owner
sample=$build/bench/make_sample_text
for tool in "$MORVANE" "$owner" "$sample"; do
  [ -x "$tool" ] || { echo "startup_clipboard.sh: $tool is missing; build first" >&2; exit 1; }
done
source tests/desktop/desktop_lib.sh

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

painted_and_filled() { main_window_painted && status_line_is_blank; }

# One start: prints "seconds-to-visible seconds-to-filled".
one_start() {
  local start visible filled
  start=$(now)
  launch_morvane
  until MAIN=$(visible_windows_named '^Morvane$' | head -n 1) && [ -n "$MAIN" ]; do :; done
  visible=$(now)
  # A window not painted yet shows one colour there too.
  wait_until 60 painted_and_filled || fail "the source pane was not filled"
  filled=$(now)
  kill "$MORVANE_PID"
  wait "$MORVANE_PID" 2>/dev/null || true
  awk -v s="$start" -v v="$visible" -v f="$filled" 'BEGIN { print v - s, f - s }'
}

# Starts the program RUNS times; prints the medians under the name $1.
measure() {
  local name=$1 i
  for ((i = 0; i < runs; i++)); do one_start; done >"$DESKTOP_WORK/times"
  printf '%-34s visible %6.3f s   source pane filled %6.3f s\n' "$name" \
    "$(cut -d' ' -f1 "$DESKTOP_WORK/times" | median)" \
    "$(cut -d' ' -f2 "$DESKTOP_WORK/times" | median)"
}

# Puts a file on the clipboard, served by xclip; stops the previous owner.
serve() {
  [ -z "${server:-}" ] || { kill "$server"; wait "$server" 2>/dev/null || true; }
  if [ "$1" = silent ]; then
    "$owner" >"$DESKTOP_WORK/owner.log" 2>&1 &
    server=$!
    wait_until 10 grep -qx owner "$DESKTOP_WORK/owner.log" || fail "no silent owner"
  else
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    server=$!
    wait_until 10 clipboard_has_text || fail "xclip did not take the clipboard"
  fi
  STARTED_PIDS+=("$server")
}

desktop_begin
"$sample" cat $((size_mib << 20)) | iconv -f latin1 -t utf-8 >"$DESKTOP_WORK/program.txt"
tr -d '\r\n' <"$DESKTOP_WORK/program.txt" >"$DESKTOP_WORK/one-line.txt"

measure "empty clipboard"
serve "$DESKTOP_WORK/program.txt"
measure "$size_mib MiB of program text"
serve "$DESKTOP_WORK/one-line.txt"
measure "$size_mib MiB in one line"
serve silent
measure "an owner that never answers"
