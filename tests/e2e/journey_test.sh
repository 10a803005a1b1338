#!/usr/bin/env bash
# A new user's journey through the whole program, at the joins between its parts: the
# first register made from Process Register in an empty directory; a second register
# added from the register screen's Alt+F and left unchosen (the screen keeps showing the
# current register); a restart that remembers the register; a bank statement matched and
# applied with tallyutil, whose figures the reconcile window (Alt+R) shows too; and a
# remembered register moved away outside the program (the main menu says so, the
# program goes on). tallyutil verify passes on every file the program wrote.
#
# Usage: journey_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/register_lib.sh"

new_shell

send() {
  tm send-keys -t tw "$@"
  sleep 0.3
}
type_text() {
  tm send-keys -t tw -l "$1"
  sleep 0.3
}
quit() {
  send C-Escape
  wait_for 5 pane_has "Tallywick Menu" || fail "not back on the main menu"
  send C-Escape
  wait_for 5 pane_matches "EXIT=0" || fail "the program did not end with 0"
}

# 1. An empty directory: Process Register asks for a register, an empty directory
#    offers to add one at once, and the new register asks for its opening deposit.
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
send Enter
wait_for 5 pane_has "Select Register" || fail "Process Register did not ask for a register"
send Enter
wait_for 5 pane_has "Register file will be added" || fail "no offer to add a register"
type_text home
send C-j
wait_for 5 pane_has "HOME.REG" || fail "HOME.REG is not listed"
send Enter
wait_for 5 pane_has "Deposit will be added" || fail "the new register asked for no deposit"
expect_row 2 13 'C:\HOME.REG'
type_text 010590
send Enter
type_text 1000
send Enter
type_text opening
send C-j
wait_for 5 pane_has "opening" || fail "the deposit is not on the register"

# A check, remembered with Alt+R before it is added.
send M-c
wait_for 5 pane_has "Check will be added" || fail "Alt+C opened no check form"
type_text 101
send Enter
type_text 011090
send Enter
type_text "Ann Smith"
send Enter
type_text 40
send Enter
type_text rent
send Enter
wait_for 5 pane_has "Press ALT-R to remember" || fail "the check form did not offer Alt+R"
send M-r
wait_for 5 pane_has "Check remembered" || fail "Alt+R did not remember the check"
send Enter
wait_for 5 pane_has "00102" || fail "the form did not propose check 102"
send Escape
wait_for 5 pane_has "Ann Smith" || fail "check 101 is not on the register"
expect_row 9 68 '    960.00 '

# 2. Alt+F: a second register is added but not chosen. The screen still shows HOME.
send M-f
wait_for 5 pane_has "Current Selection" || fail "Alt+F showed no register selection"
send Enter
wait_for 5 pane_has "HOME.REG" || fail "the directory was not read"
send Insert
wait_for 5 pane_has "Register file will be added" || fail "Ins offered no add"
type_text work
send C-j
wait_for 5 pane_has "WORK.REG" || fail "WORK.REG is not listed"
send Escape
send Escape
wait_for 5 pane_lacks "Current Selection" || fail "the register selection stayed"
sleep 0.5
pane_lacks "Deposit will be added" || fail "the register screen took the new file for HOME"
expect_row 2 13 'C:\HOME.REG'
expect_row 9 68 '    960.00 '
quit

# 3. A restart remembers HOME.REG; every file is sound.
for f in HOME.REG WORK.REG TALLYWK.DAT REMEMBER.DAT CHK_FORM.DAT CHK_NAME.DAT; do
  "$tallyutil" verify "$work_dir/$f" >/dev/null || fail "$f is not sound"
done
[[ "$("$tallyutil" export "$work_dir/WORK.REG" | wc -l)" == 1 ]] || fail "WORK.REG got entries"
[[ ! -e "$work_dir/QUENTAR.DMP" ]] || fail "a halt text was written"

# 4. A statement that clears the deposit and check 101 and lists a fee the register
#    lacks; applied with the fee added. The reconcile window shows the same figures.
cat >"$work_dir/stmt.qif" <<'QIF'
!Type:Bank
D01/05/1990
T1000.00
PDEPOSIT
^
D01/12/1990
T-40.00
N101
PCHECK 101
^
D01/31/1990
T-2.50
PSERVICE FEE
^
QIF
"$tallyutil" statement "$work_dir/HOME.REG" "$work_dir/stmt.qif" --balance 957.50 \
  --apply --add-unmatched >"$work_dir/statement.txt" || fail "the statement was not applied"
grep -q 'Difference (statement - register): *0.00' "$work_dir/statement.txt" ||
  fail "the statement does not agree: $(cat "$work_dir/statement.txt")"
"$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "HOME.REG is not sound after --apply"

start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
send Enter
wait_for 5 pane_has "SERVICE FEE" || fail "the added fee is not on the register"
expect_row 2 13 'C:\HOME.REG'
expect_row 6 44 'Yes'
expect_row 8 44 'Yes'
send M-r
wait_for 5 pane_has "Reconcile Checkbook" || fail "Alt+R showed no reconcile window"
mapfile -t figures < <(reconcile_figures HOME.REG)
expect_row 11 53 "${figures[0]}"
expect_row 13 53 "${figures[1]}"
expect_row 15 53 "${figures[2]}"
expect_row 17 53 "${figures[3]}"
[[ "${figures[0]}" == "    \$957.50" && "${figures[3]}" == "    \$957.50" ]] ||
  fail "the register's figures are not the statement's: ${figures[*]}"
send Enter
wait_for 5 pane_lacks "Reconcile Checkbook" || fail "the reconcile window stayed"
quit

# 5. The remembered register moved away outside the program: Process Register comes
#    back to the main menu with the reason; the program goes on and ends normally.
mv "$work_dir/HOME.REG" "$work_dir/HOME.OLD"
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
send Enter
wait_for 5 pane_has "FILE NOT FOUND" || fail "no reason for the missing register"
pane_lacks "Program Halt" || fail "the program halted"
send C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end with 0"
[[ ! -e "$work_dir/QUENTAR.DMP" ]] || fail "a halt text was written"

echo "PASS: journey"
