# Orca, the screen reader, for the desktop tests that listen to it: Orca's own module
# (orca_runner.py) with its default settings, speech-dispatcher speaking with espeak-ng into
# libao's null driver, a private session bus and the accessibility bus it starts. Each step
# sends keys with xdotool and waits, with a timeout, until Orca's debug file has the words
# the step must bring. Sourced after desktop_lib.sh; orca_start starts it all, up to the
# point where the program may start.

for tool in dbus-daemon speech-dispatcher espeak-ng; do
  command -v "$tool" >/dev/null || fail "missing $tool: ./dev installs it"
done
[ -x /usr/libexec/at-spi-bus-launcher ] && [ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] &&
  /usr/bin/python3 -c 'import importlib.util as u, sys; sys.exit(not (u.find_spec("orca") and u.find_spec("pyatspi")))' ||
  fail "missing orca, speech-dispatcher-espeak-ng or at-spi2-core: ./dev installs them"

ORCA_LOG="$DESKTOP_WORK/orca-debug.out"

# speech-dispatcher of this test alone, in the foreground, on its own socket, with espeak-ng
# sounding into libao's null driver; no client may spawn another one.
start_speech() {
  local conf="$PRIVATE/speechd"
  mkdir -p "$conf/modules" "$XDG_CONFIG_HOME/speech-dispatcher"
  cp /etc/speech-dispatcher/modules/espeak-ng.conf "$conf/modules/"
  cat >"$conf/speechd.conf" <<CONF
LogLevel 1
LogDir "$DESKTOP_WORK"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
AudioOutputMethod "libao"
DisableAutoSpawn
CONF
  cp "$conf/speechd.conf" "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
  printf 'default_driver=null\n' >"$HOME/.libao"
  speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$PRIVATE/speechd.sock" --config-dir "$conf" \
    --pid-file "$PRIVATE/speechd.pid" >"$DESKTOP_WORK/speechd.log" 2>&1 &
  STARTED_PIDS+=($!)
  wait_until "$STEP_TIMEOUT" test -S "$PRIVATE/speechd.sock" || fail "speech-dispatcher did not start"
  export SPEECHD_ADDRESS="unix_socket:$PRIVATE/speechd.sock"
}

start_orca() {
  /usr/bin/python3 "$(dirname "$0")/orca_runner.py" "$ORCA_LOG" >"$DESKTOP_WORK/orca.log" 2>&1 &
  ORCA_PID=$!
  STARTED_PIDS+=("$ORCA_PID")
}

# The utterances in Orca's debug file since line MARK, one a line; the lines read are
# counted in READ (only whole ones: Orca may be writing the last).
# An utterance that ends in a line break (a line of a text, as flat review reads it) goes
# on over the next lines of the file: it is read whole, without its line breaks, and one
# whose end is not written yet is left for the next reading.
read_utterances() {
  local snapshot="$DESKTOP_WORK/orca-since-mark" parsed
  tail -n +"$((MARK + 1))" "$ORCA_LOG" >"$snapshot"
  parsed=$(perl -ne '
    $whole = /\n\z/;
    if (defined $open) {
      $open .= $_;
    } elsif (/^[0-9:.]* - SPEECH OUTPUT: (.*)/s) {
      $open = $1;
    } else {
      $done = $. if $whole;
      next;
    }
    if ($whole && $open =~ /\A\x27(.*)\x27 *\[?\{.*\n\z/s) {
      ($said = $1) =~ s/\n\s*//g;
      print "SAID $said\n";
      undef $open;
      $done = $.;
    }
    END { print "READ ", $done // 0, "\n" }' "$snapshot")
  READ=$(sed -n 's/^READ //p' <<<"$parsed")
  mapfile -t SAID < <(sed -n 's/^SAID //p' <<<"$parsed")
}

# Key echoes end in a space ("tab ", "left shift "); a control character without a name of
# its own is handed to the speech as it is, which says nothing. Neither tells anything.
is_echo() { [[ -z ${1//[[:cntrl:]]/} || $1 == *" " ]]; }

# Whether what Orca said since MARK holds an utterance for each pattern (a whole-utterance
# regular expression), each a different one.
heard_each() {
  local pattern i
  local -A used=()
  read_utterances
  for pattern in "$@"; do
    for i in "${!SAID[@]}"; do
      if [ -z "${used[$i]:-}" ] && [[ ${SAID[i]} =~ ^($pattern)$ ]]; then
        used[$i]=1
        continue 2
      fi
    done
    return 1
  done
}

# step WHAT KEYS PATTERN...: sends KEYS (xdotool key names, space-separated) and waits
# until Orca has said one utterance for each PATTERN; it must say nothing else about the
# program, and nothing twice. (What it says late is counted in the next step.)
step() {
  local what=$1 keys=$2
  shift 2
  # shellcheck disable=SC2086  # the keys are words
  xdotool key $keys
  check_speech "$what" "$@"
}

# check_speech WHAT PATTERN...: the waiting and checking of a step.
check_speech() {
  wait_for_speech "$@"
  expect_nothing_else "$@"
  next_step "$1"
}

show_speech() {
  local line
  note "Orca said since the last step:"
  for line in "${SAID[@]}"; do note "  '$line'"; done
}

wait_for_speech() {
  local what=$1
  shift
  if ! wait_until "$STEP_TIMEOUT" heard_each "$@"; then
    read_utterances
    show_speech
    fail "$what: Orca did not say all of: $*"
  fi
  read_utterances
}

expect_nothing_else() {
  local what=$1 expected=0 said=0 pattern line
  shift
  for pattern in "$@"; do is_echo "$pattern" || expected=$((expected + 1)); done
  for line in "${SAID[@]}"; do is_echo "$line" || said=$((said + 1)); done
  if [ "$said" -ne "$expected" ]; then
    show_speech
    fail "$what: Orca said more than: $*"
  fi
}

next_step() {
  note "ok: $1"
  MARK=$((MARK + READ))
}

# Whether a pane's text changed since MARK, as Orca learnt of it. (Not tail | grep -q: grep
# stops at the first match, tail then dies of SIGPIPE, and pipefail turns a find into "no".)
typed_since_mark() {
  awk -v from="$((MARK + 1))" \
    'NR >= from && /EVENT MANAGER: object:text-changed:insert for \[text/ { found = 1; exit }
     END { exit !found }' "$ORCA_LOG"
}

# A desktop, a session bus, speech and Orca, ready for the program.
orca_start() {
  desktop_prepare
  # Orca's, speech-dispatcher's and the program's homes, sockets and runtime folders all go
  # into the test's short private runtime folder under /tmp, which ends with the test.
  PRIVATE=$DESKTOP_RUNTIME
  export HOME="$PRIVATE/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  # Settings read through GSettings stay in memory: no dconf service is started.
  export GSETTINGS_BACKEND=memory
  export QT_QPA_PLATFORM=xcb
  start_x_server
  start_window_manager
  start_session_bus
  start_speech
  start_orca
  wait_until "$STEP_TIMEOUT" grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ORCA_LOG" ||
    fail "Orca did not start"
  # Qt serves the accessibility bus at once, as it does once a screen reader has asked.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  export LC_ALL=C.UTF-8
  MARK=0
}
