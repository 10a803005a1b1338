#!/usr/bin/env bash
# The register selection as a new user meets it from the main menu: the first use in
# an empty directory goes straight to adding a register; "household" is refused,
# "budget.txt" becomes BUDGET.REG on disk and an existing name is refused; twenty
# register files page as the list's keys say; choosing one writes TALLYWK.DAT and a
# second start remembers it; deleting the current register clears the choice; a path
# that does not exist shows "PATH NOT FOUND"; a register on drive D:
# (TALLYWICK_DRIVE_D) is added and chosen; a register added through Alt+F on the
# register screen leaves the register screen on the current register.
#
# Usage: register_files_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

mkdir -p "$work_dir/other"
new_shell "TALLYWICK_DRIVE_D=$work_dir/other"

# The register selection window stands at column 14: the list's names are at column
# 18 of rows 11-19, the message line at column 16 of row 5.
list_name() { pane_cut $((10 + $1)) 18 13 | sed 's/ *$//'; }
list_is() { [[ "$(list_name "$1")" == "$2" ]]; }
message_is() { [[ "$(pane_cut 5 16 48 | sed 's/^ *//; s/ *$//')" == "$1" ]]; }
current_register() { dd if="$work_dir/TALLYWK.DAT" bs=1 skip=117 count=54 status=none | sed 's/ *$//'; }
select_register() {
  tm send-keys -t tw Down Enter
  wait_for 5 pane_has "Select Register" || fail "Select Register showed no window"
  wait_for 5 pane_has "Path: C:\\" || fail "the Path field does not show C:\\"
}

# 1. First use: the directory has no register file, so completing the Path field
# offers to add one at once.
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
select_register
tm send-keys -t tw Enter
wait_for 5 pane_has "Update Register Files" || fail "an empty directory did not offer an add"
pane_has "Register file will be added" || fail "no add message"

# 2. Names: nine characters are refused; an extension is replaced by .REG.
tm send-keys -t tw -l "household"
tm send-keys -t tw Enter
wait_for 5 pane_has "Cannot exceed 8 characters" || fail "household was not refused"
[[ ! -e "$work_dir/HOUSEHOL.REG" && ! -e "$work_dir/HOUSEHOLD.REG" ]] || fail "household made a file"
tm send-keys -t tw C-Home
tm send-keys -t tw -l "budget.txt"
tm send-keys -t tw Enter
wait_for 5 pane_has "FILE NAME: BUDGET.REG" || fail "budget.txt did not become BUDGET.REG"
wait_for 5 pane_has "Press Enter to confirm choice" || fail "no confirmation key"
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Update Register Files" || fail "the add window stayed"
wait_for 5 list_is 1 BUDGET.REG || fail "BUDGET.REG is not in the list"
for f in BUDGET.REG BUDGET.K01 BUDGET.K02; do
  [[ -f "$work_dir/$f" ]] || fail "the add did not make $f"
done

# 3. An existing name is refused.
tm send-keys -t tw IC
wait_for 5 pane_has "Update Register Files" || fail "Ins showed no add window"
tm send-keys -t tw -l "Budget"
tm send-keys -t tw Enter Enter
wait_for 5 pane_has "File already exists" || fail "an existing name was not refused"
tm send-keys -t tw C-Escape
wait_for 5 pane_lacks "Update Register Files" || fail "Ctrl+Esc did not leave the add window"

# 4. Twenty register files: leave the window, add nineteen beside BUDGET.REG, read
# the directory again.
tm send-keys -t tw C-Escape
wait_for 5 pane_lacks "Current Selection" || fail "Ctrl+Esc did not leave the selection"
for n in $(seq -w 1 19); do
  for ext in REG K01 K02; do cp "$work_dir/BUDGET.$ext" "$work_dir/A$n.$ext"; done
done
select_register
tm send-keys -t tw Enter
wait_for 5 list_is 1 A01.REG || fail "the list does not begin with A01.REG"
list_is 9 A09.REG || fail "the first page does not end with A09.REG"
tm send-keys -t tw NPage
wait_for 5 list_is 1 A10.REG || fail "PgDn did not show files 10-18"
list_is 9 A18.REG || fail "PgDn: row 9 is not A18.REG"
tm send-keys -t tw NPage
wait_for 5 list_is 1 A12.REG || fail "a second PgDn did not show files 12-20"
list_is 9 BUDGET.REG || fail "the last page does not end with BUDGET.REG"
tm send-keys -t tw C-PPage
wait_for 5 list_is 1 A01.REG || fail "Ctrl+PgUp did not show files 1-9 again"
# Down to row 9, then one row at a time until file 20 stands on row 9.
for _ in $(seq 1 8); do tm send-keys -t tw Down; done
tm send-keys -t tw Down
wait_for 5 list_is 1 A02.REG || fail "Down on row 9 did not scroll one row"
for _ in $(seq 1 14); do tm send-keys -t tw Down; done
wait_for 5 list_is 9 BUDGET.REG || fail "Down did not scroll to file 20"
list_is 1 A12.REG || fail "Down scrolled past the last file"

# 5. Choosing BUDGET.REG (under the bar on row 9) writes TALLYWK.DAT.
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Current Selection" || fail "choosing did not close the window"
wait_for 5 pane_has "Tallywick Menu" || fail "choosing did not go back to the menu"
[[ "$(current_register)" == 'C:\BUDGET.REG' ]] || fail "TALLYWK.DAT holds '$(current_register)'"
tm send-keys -t tw Escape
wait_for 5 pane_matches "EXIT=0" || fail "Esc did not end the program"

# 6. A second start remembers the choice; deleting it clears the choice.
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (2)"
select_register
wait_for 5 message_is 'C:\BUDGET.REG' || fail "the second start does not show the chosen register"
tm send-keys -t tw Enter
wait_for 5 list_is 1 A01.REG || fail "the list did not appear (2)"
tm send-keys -t tw C-NPage
wait_for 5 list_is 9 BUDGET.REG || fail "Ctrl+PgDn did not show the last page"
tm send-keys -t tw DC
wait_for 5 pane_has "Register file will be deleted" || fail "Del showed no delete window"
pane_has "FILE NAME: BUDGET.REG" || fail "the delete window does not name BUDGET.REG"
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Update Register Files" || fail "the delete window stayed"
wait_for 5 list_is 9 A19.REG || fail "BUDGET.REG is still in the list"
[[ ! -e "$work_dir/BUDGET.REG" && ! -e "$work_dir/BUDGET.K01" ]] || fail "BUDGET.REG is still on disk"
[[ "$(current_register)" == "" ]] || fail "TALLYWK.DAT still holds '$(current_register)'"
wait_for 5 message_is "" || fail "the message line still shows a register"

# 7. A path that does not exist. Esc leaves the list for the Path field (a lone Esc:
# the next key waits until the Esc can no longer be the start of a sequence).
tm send-keys -t tw Escape
sleep 0.5
tm send-keys -t tw C-Home
tm send-keys -t tw -l 'C:\NOWHERE'
tm send-keys -t tw Enter
wait_for 5 message_is "PATH NOT FOUND" || fail "a missing directory did not show PATH NOT FOUND"

# 8. Drive D: is another host directory; a register added there can be chosen.
tm send-keys -t tw C-Home
tm send-keys -t tw -l 'd:\'
tm send-keys -t tw Enter
wait_for 5 pane_has "Update Register Files" || fail "the empty drive D: did not offer an add"
pane_has 'PATH: D:\' || fail "the add window does not show D:\\"
tm send-keys -t tw -l "far"
tm send-keys -t tw Enter Enter
wait_for 5 list_is 1 FAR.REG || fail "FAR.REG is not in the list of D:"
[[ -f "$work_dir/other/FAR.REG" ]] || fail "FAR.REG is not in drive D:'s directory"
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Current Selection" || fail "choosing FAR.REG did not close the window"
[[ "$(current_register)" == 'D:\FAR.REG' ]] || fail "TALLYWK.DAT holds '$(current_register)'"
tm send-keys -t tw Escape
wait_for 5 pane_matches "EXIT=0" || fail "Esc did not end the program (2)"

# 9. Alt+F from the register screen: a register added there and left without choosing
# it does not take the current register's place on the register screen.
printf '%s\n' "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark" \
  "1990-01-05,0,2,Opening Deposit,0.00,250.00,No,first" >"$work_dir/far.csv"
"$build_dir/tallyutil" import "$work_dir/other/FAR.REG" "$work_dir/far.csv" >/dev/null ||
  fail "tallyutil could not fill FAR.REG"
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (3)"
tm send-keys -t tw Enter
wait_for 5 pane_has 'Register: D:\FAR.REG' || fail "Process Register did not open D:\FAR.REG"
wait_for 5 pane_has "Opening Deposit" || fail "the register screen does not show FAR.REG's entry"
tm send-keys -t tw M-f
wait_for 5 pane_has "Current Selection" || fail "Alt+F showed no register selection"
tm send-keys -t tw C-Home
tm send-keys -t tw -l 'd:\'
tm send-keys -t tw Enter
wait_for 5 list_is 1 FAR.REG || fail "the list of D: does not show FAR.REG"
tm send-keys -t tw IC
wait_for 5 pane_has "Update Register Files" || fail "Ins showed no add window (2)"
tm send-keys -t tw -l "spare"
tm send-keys -t tw Enter Enter
wait_for 5 list_is 2 SPARE.REG || fail "SPARE.REG is not in the list"
tm send-keys -t tw Escape
sleep 0.5
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Current Selection" || fail "Esc did not leave the register selection"
wait_for 5 pane_has 'Register: D:\FAR.REG' || fail "the register screen no longer names FAR.REG"
wait_for 5 pane_has "Opening Deposit" || fail "the register screen shows the added file, not FAR.REG"
tm send-keys -t tw C-Escape
echo "PASS"
