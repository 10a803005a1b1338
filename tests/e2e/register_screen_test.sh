#!/usr/bin/env bash
# The register screen as a new user meets it: a register of 200 entries imported with
# tallyutil opens from "Process Register" in date order with its running balance; every
# paging key moves the page; Alt+M toggles a mark on the screen and in the file; Alt+R
# shows the four figures of the reconciliation, checked against the exported register;
# F1 shows the reconciliation's help in its window and the register's on the list.
#
# Usage: register_screen_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/register_lib.sh"

new_shell
make_register HOME.REG
first_start_with_register HOME.REG

# 1. Process Register: the first page, bar on row 1.
tm send-keys -t tw Enter
wait_for 5 pane_has "Register: HOME.REG" || fail "the register screen did not open"
expect_row 4 3 "Check   Date             Name             T    Amount    Amount    Balance"
expect_row 6 2 "        1/01/90 Deposit                   Yes      0.00  5,000.00   5,000.00"
expect_row 8 2 " 01002  1/02/90 Payee 2                   No      75.26      0.00      75.26"
expect_row 9 18 "entry 2"
expect_row 9 68 "  4,924.74"
expect_page 1 1
pane_flag_is cursor_flag 0 || fail "the cursor shows on the register"

# 2. Every paging key.
for _ in 1 2 3 4 5; do tm send-keys -t tw Down; done
expect_page 1 6
tm send-keys -t tw Down
expect_page 2 6
for _ in 1 2 3 4 5 6; do tm send-keys -t tw Up; done
expect_page 1 1
tm send-keys -t tw NPage
expect_page 7 1
tm send-keys -t tw NPage
expect_page 13 1
tm send-keys -t tw PPage
expect_page 7 1
tm send-keys -t tw C-NPage
expect_page 195 6
expect_row 17 68 "$(printf '%10s' "$(
  (cd "$work_dir" && "$tallyutil" export HOME.REG) | tr -d '\r' | awk -F, '
    NR > 1 { split($3 == 2 ? $6 : $5, p, "."); a = p[1] * 100 + p[2]; b += $3 == 2 ? a : -a }
    END { s = sprintf("%d.%02d", (b < 0 ? -b : b) / 100, (b < 0 ? -b : b) % 100)
          while (match(s, /[0-9][0-9][0-9][0-9][.,]/)) s = substr(s, 1, RSTART) "," substr(s, RSTART + 1)
          print (b < 0 ? "(" s ")" : s) }')")"
tm send-keys -t tw NPage
expect_page 195 6
tm send-keys -t tw C-PPage
expect_page 1 1

# 3. Alt+M on the opening deposit: "No" on the screen and in the file, and back.
tm send-keys -t tw M-m
wait_for 5 pane_matches "^║        1/01/90 Deposit                   No " || fail "Alt+M did not unmark"
(cd "$work_dir" && "$tallyutil" export HOME.REG) | sed -n 2p | grep -q ",No,entry 1" ||
  fail "the mark did not reach the file"

# 4. Alt+R: the four figures, against the exported register.
mapfile -t figures < <(reconcile_figures HOME.REG)
tm send-keys -t tw M-r
wait_for 5 pane_has "Reconcile Checkbook" || fail "Alt+R showed no reconcile window"
expect_row 11 53 "${figures[0]}"
expect_row 13 53 "${figures[1]}"
expect_row 15 53 "${figures[2]}"
expect_row 17 53 "${figures[3]}"
# F1 there shows the reconciliation's help, not the register's; Esc closes it.
tm send-keys -t tw F1
wait_for 5 pane_has "Compares your register with the bank statement" ||
  fail "F1 in the reconcile window showed no reconciliation help"
pane_lacks "six at a time" || fail "F1 in the reconcile window showed the register's help"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Compares your register" || fail "Esc did not close the help"
pane_has "Press any key to return to the Register" || fail "the reconcile window went with the help"
tm send-keys -t tw Space
wait_for 5 pane_lacks "Reconcile Checkbook" || fail "a key did not close the reconcile window"
expect_page 1 1

# F1 on the list shows the register's help.
tm send-keys -t tw F1
wait_for 5 pane_has "six at a time" || fail "F1 on the register showed no help"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "six at a time" || fail "Esc did not close the register's help"
expect_page 1 1

# 5. Esc back to the main menu; the register stays as the file has it.
tm send-keys -t tw M-m
wait_for 5 pane_matches "^║        1/01/90 Deposit                   Yes" || fail "Alt+M did not mark again"
tm send-keys -t tw Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not return to the main menu"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
"$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "HOME.REG is not sound"

echo "PASS"
