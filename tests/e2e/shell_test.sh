#!/usr/bin/env bash
# The program's shell as a new user meets it: a first start in an empty directory
# creates TALLYWK.DAT and REMEMBER.DAT and copies the delivered files, the main menu
# and the status line appear as laid out, the clock ticks, F1 shows help, Esc and
# Ctrl+Esc leave, the closing screen stays on the terminal, and a second start reads
# TALLYWK.DAT again.
#
# Usage: shell_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

# The program's local time is shifted by whole seconds through TZ so that its clock
# stands at about hh:mm:50 when it starts: the minute on the status line then turns
# over within a few seconds of the menu appearing.
now_second=$((10#$(date +%S)))
shift_seconds=$(( (50 - now_second + 60) % 60 ))
zone="TWT-0:00:$(printf '%02d' "$shift_seconds")"
new_shell "TZ=$zone"

status_time() { pane_cut 25 73 7; }
expected_date() { TZ=$zone date +%m/%d/%y | sed 's/^0/ /'; }

# 1. First start.
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
for f in TALLYWK.DAT REMEMBER.DAT REMEMBER.K01 CHK_FORM.DAT CHK_FORM.K01 CHK_NAME.DAT CHK_NAME.K01; do
  [[ -f "$work_dir/$f" ]] || fail "first start did not make $f"
done
[[ $(stat -c %s "$work_dir/TALLYWK.DAT") == 171 ]] || fail "TALLYWK.DAT is not one record"
[[ $(stat -c %s "$work_dir/REMEMBER.DAT") == 245 ]] || fail "REMEMBER.DAT is not empty"
cmp -s "$work_dir/CHK_FORM.DAT" "$build_dir/CHK_FORM.DAT" || fail "CHK_FORM.DAT differs from the delivered one"

# The menu window, row by row (rows and columns of the screen).
expect_row() {
  local row=$1 col=$2 text=$3
  local got
  got=$(pane_cut "$row" "$col" "${#text}")
  [[ "$got" == "$text" ]] || fail "row $row column $col: expected '$text', got '$got'"
}
expect_row 2 21 "╔═══════════════════════════════════╗"
expect_row 3 21 "║        Tallywick developers       ║░"
expect_row 4 21 "║           Tallywick Menu          ║░"
expect_row 5 21 "╠═══════════════════════════════════╣░"
expect_row 7 32 "Process Register"
expect_row 9 32 "Select Register"
expect_row 11 34 "Print Checks"
expect_row 13 33 "Rebuild Files"
expect_row 17 33 "Return to DOS"
expect_row 19 21 "╠═══════════════════════════════════╣░"
expect_row 20 21 "║  Select a choice and press Enter  ║░"
expect_row 21 21 "╚═══════════════════════════════════╝░"
expect_row 22 22 "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"
expect_row 25 1 " $(expected_date) │ Tallywick Version 1.1 │"
expect_row 25 53 "Press F1 for Help │"
pane_flag_is cursor_flag 0 || fail "the cursor shows on the menu"

# The clock ticks while the menu waits, and the highlight stays where it is.
tm send-keys -t tw Down
first=$(status_time)
clock_moved() { [[ "$(status_time)" != "$first" ]]; }
wait_for 75 clock_moved || fail "the clock did not move from '$first'"
[[ "$(status_time)" == "$(TZ=$zone date +%l:%M%p | cut -c1-7)" ]] || fail "the clock does not show the time"
highlight=$(tm capture-pane -p -e -t tw | sed -n 9p)
grep -qF $'\e[30m\e[47mSelect Register' <<<"$highlight" || fail "the highlight moved off Select Register"

# F1 shows the menu's help; Esc closes it and the menu is as it was.
tm send-keys -t tw F1
wait_for 5 pane_has "Tallywick Help" || fail "F1 showed no help"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Tallywick Help" || fail "Esc did not close help"
expect_row 9 32 "Select Register"

# Esc leaves the menu: the closing screen stays on the terminal after the program ends.
tm send-keys -t tw Escape
wait_for 5 pane_matches "EXIT=0" || fail "Esc did not end the program"
pane_has "Tallywick developers recommend" || fail "the closing screen is gone"
pane_has "TALLYWICK" || fail "the closing screen lacks its sign"
pane_flag_is alternate_on 0 || fail "still on the alternate screen"
pane_flag_is cursor_flag 1 || fail "cursor hidden after the end"

# 2. A second start reads TALLYWK.DAT again and leaves it as it was; Ctrl+Esc ends at once.
before=$(md5sum <"$work_dir/TALLYWK.DAT")
start
wait_for 5 pane_has "Tallywick Menu" || fail "the second start showed no menu"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "Ctrl+Esc did not end the program"
pane_has "Tallywick developers recommend" || fail "no closing screen after Ctrl+Esc"
[[ "$(md5sum <"$work_dir/TALLYWK.DAT")" == "$before" ]] || fail "TALLYWK.DAT changed"

echo "PASS"
