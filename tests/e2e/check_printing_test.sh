#!/usr/bin/env bash
# Check printing as a user meets it from the main menu: the delivered check layout is
# edited (the payee marker moves), saved and reopened with the change kept; checks
# 101-103 are printed through the paper alignment window to the printer file, each
# exactly the layout's 21 lines with payee, date, amount in figures and in words in
# the layout's columns; printing to a command runs it once per print run.
#
# The current register is named in TALLYWK.DAT by writing its one record's bytes
# (the register selection is not needed).
#
# Usage: check_printing_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

# A first start makes TALLYWK.DAT and copies the delivered files; then the register.
first_start
cat >"$work_dir/checks.csv" <<'CSV'
date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark
1990-05-01,101,1,Ann Smith,40.00,0.00,No,rent
1990-05-02,0,2,Deposit,0.00,500.00,No,
1990-05-03,102,1,Bob's Garage,1234.56,0.00,No,brakes
1990-05-04,103,1,Cy Young,45.50,0.00,No,
1990-05-05,104,1,Not Printed,1.00,0.00,No,
CSV
"$build_dir/tallyutil" import "$work_dir/HOME.REG" "$work_dir/checks.csv" >/dev/null ||
  fail "tallyutil import failed"
set_current_register HOME.REG

start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (2)"
tm send-keys -t tw Down Down Enter
wait_for 5 pane_has "Print Check Menu" || fail "Print Checks showed no Print Check Menu"

# 1. Format Check: keep 21 lines; the layout editor shows line 7 (screen row 8) with
# the payee marker in check column 10 (screen column 12).
tm send-keys -t tw Down Enter
wait_for 5 pane_has "Check Length" || fail "no Check Length window"
tm send-keys -t tw Enter
wait_for 5 pane_has "Leave cursor in position 1 second for update." || fail "no layout editor"
[[ "$(pane_cut 8 1 2)" == " 7" && "$(pane_cut 8 12 4)" == "[04 " ]] ||
  fail "line 7 does not hold the payee marker in column 10"
for _ in 1 2 3 4 5 6; do tm send-keys -t tw Down; done
# The status line's clock shows the cursor's line and column on row 24.
show_cursor() { [[ "$(pane_cut 24 6 2)" == " 7" && "$(pane_cut 24 16 2)" == " 1" ]]; }
wait_for 5 show_cursor || fail "row 24 does not show line 7, column 1"
new_line="                    [04 Payee..............................]   [05 Amount ]"
tm send-keys -t tw C-Home
tm send-keys -t tw -l "$new_line"
tm send-keys -t tw C-Enter
wait_for 5 pane_has "Print Check Menu" || fail "Ctrl+Enter did not save the layout"
wait_for 5 pane_lacks "Leave cursor" || fail "the editor stayed"

# Reopened: the change is kept. (The menu shows its first choice again.)
tm send-keys -t tw Down Enter
wait_for 5 pane_has "Check Length" || fail "no Check Length window (2)"
tm send-keys -t tw Enter
wait_for 5 pane_has "Leave cursor in position 1 second for update." || fail "no layout editor (2)"
[[ "$(pane_cut 8 3 ${#new_line})" == "$new_line" ]] || fail "line 7 lost the change: $(pane_row 8)"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Leave cursor" || fail "Esc did not leave the editor"
wait_for 5 pane_has "Print Check Menu" || fail "no Print Check Menu after the editor"

# 2. Print Checks 101 to 103 through the alignment window.
tm send-keys -t tw Enter
wait_for 5 pane_has "Print checks from" || fail "no Print Checks window"
tm send-keys -t tw 101 Enter 103 Enter Enter
wait_for 5 pane_has "Align Paper" || fail "no Align Paper window"
tm send-keys -t tw Enter
wait_for 5 pane_has "Print Check Menu" || fail "printing did not return to the menu"
wait_for 5 pane_lacks "Print checks from" || fail "the Print Checks window stayed"

printed="$work_dir/PRN.TXT"
[[ -f "$printed" ]] || fail "nothing was printed"
# 3 checks x 21 lines, every line ending LF CR CR.
lines=$(tr -cd '\n' <"$printed" | wc -c)
[[ "$lines" == 63 ]] || fail "expected 63 printed lines, got $lines"
mapfile -t out < <(tr -d '\r' <"$printed")
# line_of CHECK LINE: the printed line (1-based) of check CHECK.
line_of() { printf '%s' "${out[$((($1 - 1) * 21 + $2 - 1))]}"; }
cut_of() { local l; l=$(line_of "$1" "$2"); printf '%s' "${l:$(($3 - 1)):$4}"; }
expect() {
  local got
  got=$(cut_of "$1" "$2" "$3" "${#4}")
  [[ "$got" == "$4" ]] || fail "check $1 line $2 column $3: expected '$4', got '$got'"
}
for c in 1 2 3; do
  [[ "$(line_of $c 1)" == " " ]] || fail "check $c line 1 is not empty"
  [[ ${#out[$(((c - 1) * 21 + 1))]} == 80 ]] || fail "check $c line 2 is not 80 columns"
done
expect 1 2 68 "  101"
expect 1 4 55 " 5/01/90"
expect 1 7 21 "Ann Smith                               "
expect 1 7 64 "    \$40.00"
expect 1 9 3 "Forty and 00/100*****"
expect 1 17 6 "rent"
expect 2 2 68 "  102"
expect 2 7 21 "Bob's Garage"
expect 2 7 64 " \$1,234.56"
expect 2 9 3 "One Thousand Two Hundred Thirty Four and 56/100******************"
expect 3 4 55 " 5/04/90"
expect 3 7 21 "Cy Young"
expect 3 9 3 "Forty Five and 50/100****"
[[ "$(cut_of 1 7 10 11)" == "           " ]] || fail "the payee still prints in column 10"
grep -q "Not Printed" "$printed" && fail "check 104 was printed"
tm send-keys -t tw Escape
wait_for 5 pane_lacks "Print Check Menu" || fail "Esc did not leave the Print Check Menu"
tm send-keys -t tw C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end (2)"

# 3. A printer command runs once per print run.
tm kill-server 2>/dev/null || true
sleep 0.2
new_shell "TALLYWICK_PRINTER='|cat >>$work_dir/PIPED.TXT; echo run >>$work_dir/RUNS.TXT'"
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (3)"
tm send-keys -t tw Down Down Enter
wait_for 5 pane_has "Print Check Menu" || fail "no Print Check Menu (3)"
tm send-keys -t tw Enter
wait_for 5 pane_has "Print checks from" || fail "no Print Checks window (3)"
tm send-keys -t tw 101 Enter 103 Enter Enter
wait_for 5 pane_has "Align Paper" || fail "no Align Paper window (3)"
tm send-keys -t tw Enter
wait_for 5 pane_lacks "Print checks from" || fail "the Print Checks window stayed (3)"
wait_for 5 test -s "$work_dir/RUNS.TXT" || fail "the printer command did not run"
sleep 0.5
[[ "$(wc -l <"$work_dir/RUNS.TXT")" == 1 ]] || fail "the printer command ran $(wc -l <"$work_dir/RUNS.TXT") times"
cmp -s "$work_dir/PIPED.TXT" "$printed" || fail "the piped checks differ from the printed file"
tm send-keys -t tw C-Escape C-Escape
wait_for 5 pane_matches "EXIT=0" || fail "the program did not end (3)"

echo "PASS"
