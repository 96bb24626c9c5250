#!/usr/bin/env bash
# Text dragged out of a pane is a copy, whatever keys are held: a drop target that asks for
# a move (drop_target, a Qt program) is offered only a copy and gets one, and the pane
# keeps every code. Keys are held from before the press (Ctrl, Super), pressed once the
# drag has begun (Shift, Alt: openbox takes Alt with a press for moving windows), or
# let go before the drop (Ctrl), as a person's hand does. A drop from the result pane
# onto the source pane replaces the source pane's text and leaves the result pane as it
# was; a drag inside the source pane moves the text there.
#
# Usage: drag_test.sh DROP_TARGET   (MORVANE, DESKTOP_WORK and SHOTS in the environment)

drop_target=${1:?the drop target program}
source "$(dirname "$0")/desktop_lib.sh"

COPY=1

log_lines() { grep -c "^$1 " "$DESKTOP_WORK/target.log" || true; }
more_log_lines() { [ "$(log_lines "$1")" -gt "$2" ]; }

# Moves the pointer to and fro by a pixel at (x, y) until the target has seen one more
# move of the drag than $3: then the drag's source has heard the target's answer to the
# move before.
move_until_target_answers() {
  local x=$1 y=$2 seen=$3 deadline=$((SECONDS + STEP_TIMEOUT)) step=0
  until more_log_lines move "$seen"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    step=$((1 - step))
    xdotool mousemove $((x + step)) "$y"
    sleep 0.05
  done
}

# Drags from (x, y) on the screen onto the middle of the drop target and drops there.
# $3: keys held from before the press, $4: keys pressed once the drag has begun, $5: those
# of them let go before the drop ("-" for none). Prints the target's line of the drop.
drag_onto_target() {
  local x=$1 y=$2 before=$3 during=$4 early=$5 drops tx ty tw th
  drops=$(log_lines drop)
  read -r tx ty tw th < <(window_geometry "$TARGET")
  local cx=$((tx + tw / 2)) cy=$((ty + th / 2))
  [ "$before" = - ] || xdotool keydown "$before"
  xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + 8)) "$y" mousemove $((x + 20)) $((y + 4))
  [ "$during" = - ] || xdotool keydown "$during"
  xdotool mousemove $(((x + cx) / 2)) $(((y + cy) / 2)) mousemove "$cx" "$cy"
  move_until_target_answers "$cx" "$cy" "$(log_lines move)" ||
    fail "the drag did not reach the drop target"
  move_until_target_answers "$cx" "$cy" "$(log_lines move)" ||
    fail "the drag stopped moving over the drop target"
  if [ "$early" != - ]; then
    xdotool keyup "$early"
    move_until_target_answers "$cx" "$cy" "$(log_lines move)" ||
      fail "the drag stopped after the keys were let go"
  fi
  xdotool mouseup 1
  local key
  for key in "$during" "$before"; do
    [ "$key" = - ] || [ "$key" = "$early" ] || xdotool keyup "$key"
  done
  wait_until "$STEP_TIMEOUT" more_log_lines drop "$drops" ||
    fail "the drop target got no drop"
  grep '^drop ' "$DESKTOP_WORK/target.log" | tail -n 1
}

# The point of a pane, in pixels from the window's corner: its first line of text.
SOURCE_TEXT=(24 50)
RESULT_TEXT=(272 50)

point_in_main() {
  local mx my _
  read -r mx my _ < <(window_geometry "$MAIN")
  echo $((mx + $1)) $((my + $2))
}

select_all_in() {
  "click_${1}_pane"
  xdotool key ctrl+a
}

desktop_begin
# A program of three lines with codes above 127 (UTF-8 on the clipboard).
printf 'Lbl 1\r\n"A\302\267B\303\251"\r\nGoto 1 \302\277' >"$DESKTOP_WORK/program"
clipboard_put "$DESKTOP_WORK/program"
start_morvane

"$drop_target" "$DESKTOP_WORK/target.log" 940 100 >"$DESKTOP_WORK/drop_target.log" 2>&1 &
STARTED_PIDS+=($!)
TARGET=$(find_window '^drop target$') || fail "the drop target did not appear"
wait_until "$STEP_TIMEOUT" window_is_viewable "$TARGET" || fail "the drop target is not shown"
touch "$DESKTOP_WORK/target.log"
# The new window took the focus.
timeout "$STEP_TIMEOUT" xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
expected_hex=$(od -An -tx1 "$DESKTOP_WORK/program" | tr -d ' \n')

# Keys held before the press, pressed during the drag, let go before the drop.
cases=(
  "- - -"
  "ctrl - -"
  "ctrl - ctrl"
  "super - -"
  "- shift -"
  "- alt -"
  "super ctrl ctrl"
)
# Converted from .cat to .fxi, the program loses its code 183 (the dot); nothing else of it
# changes.
printf 'Lbl 1\r\n"AB\303\251"\r\nGoto 1 \302\277' >"$DESKTOP_WORK/result"
click_convert
copy_pane result
expect_clipboard "$DESKTOP_WORK/result" "\"Convert!\" did not give the converted program"
for pane in source result; do
  if [ "$pane" = source ]; then text=("${SOURCE_TEXT[@]}") file=program; else text=("${RESULT_TEXT[@]}") file=result; fi
  expected_hex=$(od -An -tx1 "$DESKTOP_WORK/$file" | tr -d ' \n')
  for keys in "${cases[@]}"; do
    read -r before during early <<<"$keys"
    wait_for_main_focus "the main window lost the keyboard focus"
    select_all_in "$pane"
    read -r px py < <(point_in_main "${text[@]}")
    drop=$(drag_onto_target "$px" "$py" "$before" "$during" "$early")
    read -r _ possible action hex <<<"$drop"
    [ "$possible" = "$COPY" ] && [ "$action" = "$COPY" ] ||
      fail "$pane pane, keys $keys: offered actions $possible, the target got $action; only a copy (1) may be"
    [ "$hex" = "$expected_hex" ] || fail "$pane pane, keys $keys: the target got $hex, expected $expected_hex"
    copy_pane "$pane"
    expect_clipboard "$DESKTOP_WORK/$file" "$pane pane, keys $keys: the pane lost text to the drag"
    note "ok: $pane pane, keys $keys: a copy, and the pane keeps its text"
  done
done
screenshot root drag-out

# From the result pane onto the source pane, with Ctrl let go on the way.
select_all_in result
read -r px py < <(point_in_main "${RESULT_TEXT[@]}")
read -r sx sy < <(point_in_main "${SOURCE_TEXT[@]}")
xdotool keydown ctrl mousemove "$px" "$py" mousedown 1 mousemove $((px - 8)) "$py" \
  mousemove $((px - 20)) $((py + 4)) mousemove $(((px + sx) / 2)) $((py + 40)) \
  mousemove "$sx" $((sy + 60)) keyup ctrl mousemove $((sx + 1)) $((sy + 61)) \
  mousemove "$sx" $((sy + 60)) mouseup 1
copy_pane source
expect_clipboard "$DESKTOP_WORK/result" "the drop from the result pane did not replace the source pane's text"
copy_pane result
expect_clipboard "$DESKTOP_WORK/result" "the result pane lost text to the drag onto the source pane"
note "ok: the result pane dropped onto the source pane keeps its text"

# The lines of the source pane, 17 pixels apart at a scale of 1 in the fonts ./dev installs.
LINE=17
line_y() { echo $((SOURCE_TEXT[1] + ($1 - 1) * LINE)); }

# A picture of the source pane's third line, right of its text, where the drop caret shows.
third_line_end() {
  local mx my _
  read -r mx my _ < <(window_geometry "$MAIN")
  timeout 10 import -window root -crop "100x12+$((mx + 40))+$((my + $(line_y 3) - 6))" +repage \
    "$DESKTOP_WORK/$1.png"
}
drop_caret_shown() {
  third_line_end during &&
    [ "$(compare -metric AE "$DESKTOP_WORK/before.png" "$DESKTOP_WORK/during.png" null: 2>&1)" != 0 ]
}

# Inside the source pane: the second line, selected, dragged to the end of the third. The
# drop waits until the pane shows where the text would go.
printf 'Lbl 1\r\n\r\nGoto 1 \302\277"A\302\267B\303\251"' >"$DESKTOP_WORK/moved"
clipboard_put "$DESKTOP_WORK/program"
# Until xclip has it, the clipboard is still the program's own copy of the result pane.
wait_until "$STEP_TIMEOUT" clipboard_equals "$DESKTOP_WORK/program" ||
  fail "xclip did not take the clipboard over"
click_source_pane
xdotool key ctrl+a ctrl+v
copy_pane source
expect_clipboard "$DESKTOP_WORK/program" "the program was not pasted back into the source pane"
xdotool key ctrl+Home Down Home shift+End
third_line_end before || fail "no picture of the source pane"
read -r lx ly < <(point_in_main "${SOURCE_TEXT[0]}" "$(line_y 2)")
read -r fx fy < <(point_in_main 150 "$(line_y 3)")
xdotool mousemove "$lx" "$ly" mousedown 1 mousemove $((lx + 8)) "$ly" mousemove $((lx + 20)) $((ly + 6)) \
  mousemove "$fx" "$fy"
deadline=$((SECONDS + STEP_TIMEOUT)) step=0
until drop_caret_shown; do
  [ "$SECONDS" -lt "$deadline" ] || { xdotool mouseup 1; fail "the source pane shows no drop caret"; }
  step=$((1 - step))
  xdotool mousemove $((fx + step)) "$fy"
done
xdotool mouseup 1
copy_pane source
expect_clipboard "$DESKTOP_WORK/moved" "a drag inside the source pane did not move the text"
note "PASS: drag out"
