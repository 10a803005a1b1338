#!/usr/bin/env bash
# A terminal that is not UTF-8 (LANG=C): the program writes no byte outside ASCII; the
# frames and shadows of the main menu come from the terminal's line-drawing set (tmux's
# capture marks those cells with SO ... SI), the texts stay readable, and the shell
# after the end is back in the normal set. With TERM=dumb (no line-drawing set) the
# frames are + - | and the shadow #.
#
# Usage: charset_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

frame_top="lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"
so=$'\x0e'
si=$'\x0f'
pane_codes() { tm capture-pane -p -e -t tw; }
expect_ascii_only() {
  local text
  text=$(pane_text)
  ! LC_ALL=C grep -q $'[\x80-\xff]' <<<"$text" || fail "a byte outside ASCII on the screen"
}

# 1. LANG=C with a terminal that has the line-drawing set.
new_shell "LANG=C"
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
expect_ascii_only
codes=$(pane_codes)
row() { sed -n "${1}p" <<<"$codes"; }
[[ "$(row 2)" == *"$so$frame_top"* ]] || fail "the menu's top frame is not in the line-drawing set: $(row 2 | cat -v)"
[[ "$(row 3)" == *"${so}x"*"Tallywick developers"*"${so}x"*"a"* ]] ||
  fail "the frame's sides or shadow are not in the line-drawing set: $(row 3 | cat -v)"
[[ "$(row 5)" == *"${so}tqqq"* ]] || fail "the menu's divider is not a tee and a line: $(row 5 | cat -v)"
pane_has "Process Register" || fail "the menu's choices do not show"
pane_has "Tallywick Version" || fail "the status line does not show"
tm send-keys -t tw F1
wait_for 5 pane_has "Tallywick Help" || fail "F1 showed no help"
expect_ascii_only
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Tallywick Help" || fail "Esc did not close help"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
# Letters typed after the end are letters again, not lines.
tm send-keys -t tw "echo jqqm" Enter
wait_for 5 pane_matches "^jqqm$" || fail "the echo did not show"
[[ "$(pane_codes | grep -a 'jqqm$' | tail -1)" != *"$so"* ]] || fail "the shell is left in the line-drawing set"

# 2. TERM=dumb: plain ASCII frames.
tm kill-server
find "$work_dir" -mindepth 1 -delete
new_shell "LANG=C TERM=dumb"
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (TERM=dumb)"
expect_ascii_only
pane_has "+-----------------------------------+" || fail "the top frame is not ASCII"
pane_matches '\|        Tallywick developers       \|#' || fail "the sides and shadow are not ASCII"
[[ "$(pane_codes)" != *"$so"* ]] || fail "the line-drawing set was used on a dumb terminal"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end (TERM=dumb)"
echo "PASS"
