#!/usr/bin/env bash
# Find on the register screen as a user meets it, over a register of 200 entries
# imported with tallyutil: Ctrl+F opens the Find window over the list (its help on F1);
# a payee text, F3 and Shift+F3, a check number, a whole amount, an amount with cents
# and a date move the page to the entry found with the bar on it; "Not found" and Esc
# move nothing; the register file is left as it was.
#
# Usage: register_find_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/register_lib.sh"

new_shell
make_register HOME.REG
before=$( (cd "$work_dir" && "$tallyutil" export HOME.REG))
first_start_with_register HOME.REG
tm send-keys -t tw Enter
wait_for 5 pane_has "Register: HOME.REG" || fail "the register screen did not open"
expect_page 1 1

# find TEXT: Ctrl+F, the text, Enter.
find() {
  tm send-keys -t tw C-f
  wait_for 5 pane_has "Payee, remark, check number, amount or date" || fail "no Find window"
  text "$1"
  keys Enter
}
window_gone() { pane_lacks "Payee, remark, check number"; }

# 1. The window, centred over the list, and its help.
tm send-keys -t tw C-f
wait_for 5 pane_has "Payee, remark, check number, amount or date" || fail "no Find window"
expect_row 8 15 "╔═════"
expect_row 9 38 "Find"
expect_row 12 22 "Find:"
keys F1
wait_for 5 pane_has "Type what to find and press Enter" || fail "F1 did not show Find's help"
keys Escape
wait_for 5 pane_lacks "Type what to find" || fail "help did not close"
keys Escape
wait_for 5 window_gone || fail "Esc did not leave the Find window"
expect_page 1 1

# 2. A payee: entries 19, 191, ... hold "Payee 19"; F3 goes on, Shift+F3 back.
find "payee 19"
wait_for 5 window_gone || fail "the Find window stayed after a match"
expect_page 19 1
expect_row 6 18 "Payee 19 "
keys F3
expect_page 191 1
keys S-F3
expect_page 19 1

# 3. A whole number: check 1123 (entry 123); 201 is the whole amount of entry 100.
find 1123
expect_page 123 1
expect_row 6 3 "01123"
find 201
expect_page 100 1
expect_row 6 58 "   201.00"

# 4. An amount with cents: entry 2 (75.26), going round past the last entry.
keys C-NPage
expect_page 195 6
find 75.26
expect_page 2 1

# 5. A date: the first entry on or after 15 March 1990 (entry 74), wherever the bar is.
keys C-NPage
find 031590
expect_page 74 1
expect_row 6 9 " 3/15/90"
keys Down Down
find 3/1/90
expect_page 60 1

# 6. Not found: a beep and "Not found"; the text stays; Esc moves nothing.
find zebra
wait_for 5 pane_has "Not found" || fail "no Not found"
expect_row 12 28 "zebra"
keys Escape
wait_for 5 window_gone || fail "Esc did not leave the Find window"
expect_page 60 1

# 7. Leave: the search wrote nothing.
keys Escape
wait_for 5 pane_has "Tallywick Menu" || fail "Esc did not return to the main menu"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
after=$( (cd "$work_dir" && "$tallyutil" export HOME.REG))
[[ "$after" == "$before" ]] || fail "the register changed"
(cd "$work_dir" && "$tallyutil" verify HOME.REG >/dev/null) || fail "HOME.REG does not verify"
echo "PASS"
