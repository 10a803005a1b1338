#!/usr/bin/env bash
# The register screen with the entry forms: a date changed through the check form moves
# its entry (the balances follow, the bar follows it); deleting the first entry makes
# every balance count from 0; Alt+C, Alt+D, Alt+W and Alt+S add a check, a deposit, a
# withdrawal and a service charge; the reconcile window agrees with the exported file.
#
# Usage: register_forms_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/register_lib.sh"

new_shell
make_register HOME.REG
first_start_with_register HOME.REG
tm send-keys -t tw Enter
wait_for 5 pane_has "Register: HOME.REG" || fail "the register screen did not open"
expect_page 1 1

export_csv() { (cd "$work_dir" && "$tallyutil" export HOME.REG) | tr -d '\r'; }
# The balance after entry N (1-based, date order) of the exported register, as
# pic_paren_11 shows it in 11 characters.
balance_after() {
  export_csv | awk -F, -v n="$1" '
    NR == 1 { next }
    { split($3 == 2 ? $6 : $5, p, "."); a = p[1] * 100 + p[2]; b += $3 == 2 ? a : -a }
    NR - 1 == n { v = b < 0 ? -b : b; s = sprintf("%d.%02d", int(v / 100), v % 100)
      while (match(s, /[0-9][0-9][0-9][0-9][.,]/)) s = substr(s, 1, RSTART) "," substr(s, RSTART + 1)
      printf "%11s", (b < 0 ? "(" s ")" : s " "); exit }'
}
send() { tm send-keys -t tw "$@"; sleep 0.2; }

# 1. Check 1002 (entry 2, 1/02/90) moves to 2/15/90: after entry 45 (2/14/90), before
#    check 1046 of the same date. The page starts with it and the bar is on it.
send Down
send Enter
wait_for 5 pane_has "Check will be changed" || wait_for 5 pane_has "Check Number:" ||
  fail "Enter did not open the check form"
send Enter          # check number
send C-Home
send "021590" Enter # date
send Enter          # payee
send Enter          # amount
send Enter          # remark
send Enter          # saved
wait_for 5 pane_lacks "Check Number:" || fail "the check form did not close"
wait_for 5 pane_matches "^║ 01002  2/15/90 Payee 2 " || fail "the changed check did not move"
expect_bar 1
expect_row 7 68 "$(balance_after 45)"
expect_row 8 3 "01046  2/15/90"

# 2. Delete the opening deposit: every balance counts from 0.
send C-PPage
send DC
wait_for 5 pane_has "Press Enter to delete deposit" || fail "Del did not open the deposit form"
send Enter
wait_for 5 pane_lacks "Press Enter to delete deposit" || fail "the deposit form did not close"
expect_row 7 68 "$(balance_after 1)"
[[ "$(balance_after 1)" == *"("* ]] || fail "the first balance is not below zero"
[[ $(export_csv | wc -l) == 200 ]] || fail "the deposit was not deleted"

# 3. Alt+C, Alt+D, Alt+W, Alt+S: a check, a deposit, a withdrawal, a service charge,
#    each dated today and so the last entries.
send M-c
wait_for 5 pane_has "Check Number:" || fail "Alt+C did not open the check form"
send Enter Enter      # the proposed number and today
send "Grocer" Enter
send "12.34" Enter
send "food" Enter
send Enter            # saved; the form waits for the next check
send Escape           # back to the first field: the form returns
wait_for 5 pane_lacks "Check Number:" || fail "the check form did not close"
for key in M-d M-w M-s; do
  send "$key"
  wait_for 5 pane_has "will be added" || fail "$key did not open its form"
  send Enter         # today
  send "100.00" Enter
  send Enter         # remark: saved
  wait_for 5 pane_lacks "will be added" || fail "the form of $key did not close"
done
[[ $(export_csv | wc -l) == 204 ]] || fail "the four entries were not added"
export_csv | grep -q ",1,Grocer,12.34,0.00,No,food" || fail "the check was not added as typed"
send C-NPage
expect_row 17 68 "$(balance_after 203)"

# 4. Reconcile against the exported register.
mapfile -t figures < <(reconcile_figures HOME.REG)
send M-r
wait_for 5 pane_has "Reconcile Checkbook" || fail "Alt+R showed no reconcile window"
expect_row 11 53 "${figures[0]}"
expect_row 13 53 "${figures[1]}"
expect_row 15 53 "${figures[2]}"
expect_row 17 53 "${figures[3]}"
send Space
send Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not return to the main menu"
send C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
"$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "HOME.REG is not sound"

echo "PASS"
