#!/usr/bin/env bash
# Undo on the register screen: Alt+M changes the opening deposit's mark (the first
# change of the run: a backup of the register is kept first); Ctrl+Z opens "Undo last
# change" with the change's summary, F1 there shows the window's own help, Enter gives
# the mark back (on the screen and in the file, the export as before), and Ctrl+Z again
# undoes the undo. While the program has the register open, tallyutil history refuses.
#
# Usage: undo_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/register_lib.sh"

new_shell
make_register HOME.REG
first_start_with_register HOME.REG
before=$(cd "$work_dir" && "$tallyutil" export HOME.REG)

tm send-keys -t tw Enter
wait_for 5 pane_has "Register: HOME.REG" || fail "the register screen did not open"
expect_row 6 2 "        1/01/90 Deposit                   Yes "

# 1. Alt+M: the mark changes; a backup of the register as it was is kept first.
tm send-keys -t tw M-m
wait_for 5 pane_matches "^║        1/01/90 Deposit                   No " || fail "Alt+M did not unmark"
backups=("$work_dir"/backup/HOME-*.REG)
((${#backups[@]} == 1)) || fail "expected one backup, found ${#backups[@]}"
(cd "$work_dir" && "$tallyutil" history HOME.REG) >"$work_dir/history.txt" 2>&1 &&
  fail "tallyutil history ran while the program had the register open"
grep -q "in use" "$work_dir/history.txt" || fail "history did not say the register is in use"

# 2. Ctrl+Z: the window with the summary; F1 shows its own help.
tm send-keys -t tw C-z
wait_for 5 pane_has "Undo last change" || fail "Ctrl+Z showed no Undo window"
pane_has "marked deposit 01/01/90 5000.00 No" || fail "the window did not show the change"
pane_has "Enter to undo, Esc to keep" || fail "the window did not show its keys"
tm send-keys -t tw F1
wait_for 5 pane_has "Every change to a register is kept" || fail "F1 showed no undo help"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Every change to a register is kept" || fail "Esc did not close the help"
pane_has "Enter to undo, Esc to keep" || fail "the Undo window went with the help"

# 3. Esc keeps the change; Ctrl+Z and Enter give the mark back.
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Undo last change" || fail "Esc did not close the Undo window"
pane_matches "^║        1/01/90 Deposit                   No " || fail "Esc undid the change"
tm send-keys -t tw C-z
wait_for 5 pane_has "Undo last change" || fail "Ctrl+Z showed no Undo window"
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Undo last change" || fail "Enter did not close the Undo window"
wait_for 5 pane_matches "^║        1/01/90 Deposit                   Yes " || fail "the mark did not come back"
[[ "$(cd "$work_dir" && "$tallyutil" export HOME.REG)" == "$before" ]] ||
  fail "the export after the undo differs from the one before the change"

# 4. Ctrl+Z again undoes the undo.
tm send-keys -t tw C-z
wait_for 5 pane_has "undid change 2" || fail "the Undo window did not offer the undo"
tm send-keys -t tw Enter
wait_for 5 pane_matches "^║        1/01/90 Deposit                   No " || fail "the undo was not undone"

# 5. Out of the program: the history lists the four changes, newest first.
tm send-keys -t tw Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not return to the menu"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
history=$(cd "$work_dir" && "$tallyutil" history HOME.REG)
summaries=$(cut -c 48- <<<"$history")
expected="undid change 3
undid change 2
marked deposit 01/01/90 5000.00 No
imported 200 entries"
[[ "$summaries" == "$expected" ]] || fail "history: $history"
grep -qE "^    2  [0-9/]{8} [0-9:]{8}  tallywick Alt\+M  +marked deposit" <<<"$history" ||
  fail "the mark's line does not name the program and key: $history"
echo "PASS"
