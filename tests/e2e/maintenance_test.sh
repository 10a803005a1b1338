#!/usr/bin/env bash
# Register maintenance from the register screen: Alt+G marks checks 101-103 (101 and
# 103 exist, 104 follows: 101 and 103 are marked); Alt+X clears January, which stops at
# the check marked "No" (the partial deletion message), and the opening balance keeps
# every remaining balance; clearing February in the middle of the register leaves the
# carried balance (its negative net as a withdrawal), which keeps every later balance;
# Rebuild Files then shortens the data file by the deleted slots and the entries stay
# as they were. `tallyutil verify` passes after each step. Needs the register screen CHECKBOOK.
#
# Usage: maintenance_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

cat >"$work_dir/home.csv" <<'CSV'
date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark
1990-01-01,0,2,Deposit,0.00,1000.00,Yes,opening
1990-01-03,101,1,Ann Smith,10.00,0.00,No,
1990-01-10,103,1,Bob Jones,20.00,0.00,No,
1990-01-20,104,1,Cy Young,30.00,0.00,No,
1990-02-05,0,2,Deposit,0.00,20.00,Yes,
1990-02-10,105,1,Dan Brown,40.00,0.00,Yes,
1990-03-01,106,1,Eve Green,50.00,0.00,No,
CSV
"$tallyutil" import "$work_dir/HOME.REG" "$work_dir/home.csv" >/dev/null || fail "import failed"
first_start
set_current_register HOME.REG

verify() { "$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "verify fails: $1"; }
# The register as "date|check|type|payee|amount|reconcile|remark|balance" lines.
register() {
  "$tallyutil" export "$work_dir/HOME.REG" | tr -d '\r' | awk -F, '
    NR > 1 {
      amount = $3 == 2 ? $6 : $5
      balance += ($3 == 2 ? 1 : -1) * amount
      printf "%s|%s|%s|%s|%s|%s|%s|%.2f\n", $1, $2, $3, $4, amount, $7, $8, balance
    }'
}
# The balance after the entry of the date and check number.
balance_of() { register | awk -F'|' -v d="$1" -v c="$2" '$1 == d && $2 == c { print $NF }'; }

start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (2)"
keys Enter
wait_for 5 pane_has "HOME.REG" || fail "the register screen did not appear"

# 1. Mark checks 101 to 103.
keys M-g
wait_for 5 pane_has "Mark Register Entries" || fail "Alt+G showed no window"
text 101; keys Enter
text 103; keys Enter Enter
wait_for 5 pane_lacks "Mark Register Entries" || fail "the mark window stayed"
verify "after marking"
marks=$(register | awk -F'|' '$2 >= 101 && $2 <= 104 { printf "%s=%s ", $2, $6 }')
[[ "$marks" == "101=Yes 103=Yes 104=No " ]] || fail "marks after 101-103: $marks"

# 2. Clear January: 104 is marked "No", so the clearing stops there.
before_104=$(balance_of 1990-01-20 104)
before_106=$(balance_of 1990-03-01 106)
keys M-x
wait_for 5 pane_has "Clear Checkbook Register" || fail "Alt+X showed no window"
text 010190; keys Enter
text 013190; keys Enter Enter
wait_for 5 pane_has "Partial deletion...found entry marked 'NO'" || fail "no partial deletion message"
keys Down Enter  # Return to Register
wait_for 5 pane_lacks "Clear Checkbook Register" || fail "the clear window stayed"
verify "after clearing January"
register | grep -qxF "1990-01-19|0|2|Deposit|970.00|Yes|System Initial Deposit|970.00" ||
  fail "no opening balance of 970.00 on 19 January: $(register)"
[[ "$(balance_of 1990-01-20 104)" == "$before_104" ]] || fail "the balance of 104 changed"
[[ "$(balance_of 1990-03-01 106)" == "$before_106" ]] || fail "the balance of 106 changed"
[[ $(register | wc -l) == 5 ]] || fail "January left the wrong entries: $(register)"

# 3. Clear February, between 104 and 106: its net of -20.00 is carried as a withdrawal
#    of 20.00, which keeps 106's balance.
keys M-x
wait_for 5 pane_has "Clear Checkbook Register" || fail "Alt+X showed no window (2)"
text 020190; keys Enter
text 022890; keys Enter Enter
wait_for 5 pane_lacks "Clear Checkbook Register" || fail "the clear window stayed (2)"
verify "after clearing February"
register | grep -qF "1990-02-10|0|3|Withdrawal|20.00|Yes|System Carried Balance|" ||
  fail "no carried withdrawal of 20.00 on 10 February: $(register)"
[[ "$(balance_of 1990-03-01 106)" == "$before_106" ]] || fail "the balance of 106 changed (2)"
[[ $(register | wc -l) == 4 ]] || fail "February left the wrong entries: $(register)"

# 4. Rebuild the register from the main menu: the deleted slots go.
keys Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not return to the main menu"
deleted=$("$tallyutil" info "$work_dir/HOME.REG" | awk '/^deleted_count:/ { print $2; exit }')
((deleted > 0)) || fail "no deleted slots before the rebuild"
size_before=$(stat -c %s "$work_dir/HOME.REG")
view_before=$(register)
keys Down Down Down Enter
wait_for 5 pane_has "Rebuild Register File" || fail "Rebuild Files showed no window"
keys Enter
wait_for 10 pane_has "Register file rebuilt" || fail "no 'Register file rebuilt'"
verify "after the rebuild"
size_after=$(stat -c %s "$work_dir/HOME.REG")
((size_before - size_after == deleted * 112)) ||
  fail "the data file went from $size_before to $size_after bytes with $deleted deleted slots"
[[ "$(register)" == "$view_before" ]] || fail "the entries changed in the rebuild"
keys C-Escape
sleep 0.3
keys Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end (2)"

echo "PASS"
