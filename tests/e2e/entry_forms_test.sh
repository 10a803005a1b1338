#!/usr/bin/env bash
# Typing entries through the forms from the register screen: checks 101 and 102 in one
# use of the check form (103 proposed next) with the amount in words as typed, Alt+R
# twice remembering one check, F2 picking it into a new check, a check of 0.00 refused
# and a deposit of 0.00 added; `tallyutil export` then shows exactly those entries.
# It reaches the forms through Process Register (CHECKBOOK) with Alt+C and Alt+D, and
# keeps the remembered checks there with Alt+H (Ins, Enter and Del).
#
# Usage: entry_forms_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

# A register with an opening deposit, made the current register after a first start.
printf 'date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark\n2000-01-03,0,2,Deposit,0.00,900.00,Yes,Opening\n' >"$work_dir/open.csv"
(cd "$work_dir" && "$tallyutil" import HOME.REG open.csv) || fail "tallyutil import failed"
first_start
set_current_register HOME.REG

today=$(date +%Y-%m-%d)

start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
keys Enter  # Process Register
wait_for 5 pane_has "HOME.REG" || fail "the register screen did not appear"

# Checks 101 and 102 in one use of the form.
keys M-c
wait_for 5 pane_has "Check Number:" || fail "Alt+C did not open the check form"
text 101; keys Enter Enter
text Rent; keys Enter
text 500; keys Enter
wait_for 5 pane_has "Five Hundred and 00/100****" || fail "no amount in words after 500"
text May; keys Enter
wait_for 5 pane_has "Press ALT-R to remember, Enter to add check" || fail "no confirmation line"
keys M-r
wait_for 5 pane_has "Check remembered, Press Enter to add check" || fail "Alt+R did not remember"
keys M-r Enter
wait_for 5 pane_has "Check Number: 00102" || fail "102 was not proposed after 101"
keys Enter Enter
text Gas; keys Enter
text 25.50; keys Enter
wait_for 5 pane_has "Twenty Five and 50/100****" || fail "no amount in words after 25.50"
keys Enter Enter
wait_for 5 pane_has "Check Number: 00103" || fail "103 was not proposed after 102"
keys Escape
wait_for 5 pane_lacks "Check Number:" || fail "Esc did not leave the check form"

# F2 picks the remembered check into check 103; a check of 0.00 is refused.
keys M-c
wait_for 5 pane_has "Check Number: 00103" || fail "the form did not propose 103"
keys Enter Enter
text re; keys F2
wait_for 5 pane_has "Remember Checks" || fail "F2 did not open the remembered checks"
keys Enter
wait_for 5 pane_has "Five Hundred and 00/100****" || fail "the picked check shows no amount in words"
keys Enter Enter Enter
wait_for 5 pane_has "Check Number: 00104" || fail "104 was not proposed after 103"
keys Enter Enter
text Zero; keys Enter Enter
sleep 0.5
pane_has "Check Number: 00104" || fail "the check of 0.00 left the form"
text 40; keys Enter
wait_for 5 pane_has "Forty and 00/100****" || fail "no amount in words after 40 (spelled Forty)"
keys C-Escape
wait_for 5 pane_lacks "Check Number:" || fail "Ctrl+Esc did not leave the check form"

# A deposit of 0.00.
keys M-d
wait_for 5 pane_has "Deposit will be added" || fail "Alt+D did not open the deposit form"
keys Enter Enter Enter
wait_for 5 pane_lacks "Deposit will be added" || fail "the deposit form did not close"

# Alt+H: the remembered checks kept from the register screen; Ins adds one, Enter
# changes it, Del deletes it.
keys M-h
wait_for 5 pane_has "Ins to Add" || fail "Alt+H did not open the remembered checks"
pane_has "Rent" || fail "the remembered check is not listed"
keys IC
wait_for 5 pane_has "Record will be Added" || fail "Ins did not open the remembered-check form"
text Water; keys Enter
text 40; keys Enter
text bill; keys Enter
wait_for 5 pane_lacks "Update Remember Check" || fail "the added check did not close the form"
wait_for 5 pane_matches "Water +40[.]00" || fail "the added check is not listed"
keys Enter
wait_for 5 pane_has "Record will be Changed" || fail "Enter did not open the check for a change"
keys Enter
text 45; keys Enter Enter
wait_for 5 pane_matches "Water +45[.]00" || fail "the changed amount is not listed"
keys DC
wait_for 5 pane_has "Press Enter to Delete" || fail "Del did not ask to delete"
keys Enter
wait_for 5 pane_lacks "Water" || fail "the deleted check is still listed"
keys Escape
wait_for 5 pane_lacks "Remember Checks" || fail "Esc did not leave the remembered checks"

keys Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not leave the register screen"
keys Escape
wait_for 5 pane_matches "EXIT=0" || fail "Esc did not end the program"

expected="date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark
2000-01-03,0,2,Deposit,0.00,900.00,Yes,Opening
$today,0,2,Deposit,0.00,0.00,No,
$today,101,1,Rent,500.00,0.00,No,May
$today,102,1,Gas,25.50,0.00,No,
$today,103,1,Rent,500.00,0.00,No,May"
got=$(cd "$work_dir" && "$tallyutil" export HOME.REG | tr -d '\r')
[[ "$got" == "$expected" ]] || fail "export shows other entries:
$got"
(cd "$work_dir" && "$tallyutil" info REMEMBER.DAT) | grep -q "^entry_count: 1$" ||
  fail "Alt+R twice did not store exactly one remembered check"

echo "PASS"
