#!/usr/bin/env bash
# The register report from the register screen: Alt+P, the range 2 February to 28 March
# 1990 of an imported register of 40 entries (some before and after the range, an
# overdrawn stretch), through the paper alignment window to the printer file PRN.TXT.
# The pages are 66 lines each, numbered, 25 entries a page; every printed entry's
# amount and balance agree with a running balance computed from `tallyutil export`,
# a negative balance in parentheses. Needs the register screen CHECKBOOK.
#
# Usage: register_report_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

# 40 entries, 1 January to 9 April 1990: a deposit every 10 days, checks between.
{
  echo "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark"
  for i in $(seq 0 39); do
    d=$(date -d "1990-01-01 +$((i * 5 / 2)) days" +%Y-%m-%d)
    if ((i % 4 == 0)); then
      echo "$d,0,2,Deposit,0.00,$((100 + i * 7)).25,No,pay $i"
    else
      echo "$d,$((100 + i)),1,Payee $i,$((60 + i * 3)).40,0.00,No,memo $i"
    fi
  done
} >"$work_dir/home.csv"
"$tallyutil" import "$work_dir/HOME.REG" "$work_dir/home.csv" >/dev/null || fail "import failed"
first_start
set_current_register HOME.REG

# print_report: the report of 2 February to 28 March 1990 from the register screen.
print_report() {
  start
  wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear (2)"
  keys Enter
  wait_for 5 pane_has "HOME.REG" || fail "the register screen did not appear"
  keys M-p
  wait_for 5 pane_has "Print Checkbook Register" || fail "Alt+P showed no range window"
  text 020290; keys Enter
  text 032890; keys Enter Enter
  wait_for 5 pane_has "Align Paper" || fail "no paper alignment window"
  keys Enter
  wait_for 10 pane_has "Print Checkbook Register" || fail "the range window did not stay"
  keys C-Escape
  sleep 0.3
  keys C-Escape
  sleep 0.3
  keys C-Escape
  wait_for 5 pane_matches "EXIT=0" || fail "the program did not end (2)"
}
print_report

prn="$work_dir/PRN.TXT"
[[ -s "$prn" ]] || fail "nothing was printed"
lines=$(tr -cd '\n' <"$prn" | wc -c)
((lines % 66 == 0)) || fail "$lines lines are not whole pages of 66"
pages=$((lines / 66))

# The expected entries: every row of the export in date order with the running
# balance, those dated in the range; amounts and balances in cents.
"$tallyutil" export "$work_dir/HOME.REG" | tr -d '\r' | awk -F, '
  NR > 1 {
    amount = $3 == 2 ? $6 : $5
    cents = int(amount * 100 + 0.5)
    balance += $3 == 2 ? cents : -cents
    if ($1 >= "1990-02-02" && $1 <= "1990-03-28") print cents, balance
  }' >"$work_dir/expected.txt"
entries=$(wc -l <"$work_dir/expected.txt")
((pages == (entries + 24) / 25)) || fail "$entries entries on $pages pages"

# The printed entries: a line whose columns 7-14 hold a date is an entry's first line;
# its amount stands in columns 70-80, the balance in columns 70-80 of the next line.
tr -d '\r' <"$prn" | awk '
  function cents(s) {
    neg = s ~ /\(/
    gsub(/[$,() ]/, "", s)
    v = int(s * 100 + 0.5)
    return neg ? -v : v
  }
  pending { print amount, cents(substr($0, 70, 11)); pending = 0; next }
  substr($0, 7, 8) ~ /^[ 0-9][0-9]\/[0-9][0-9]\/[0-9][0-9]$/ && length($0) == 80 {
    amount = cents(substr($0, 70, 11)); pending = 1
  }' >"$work_dir/printed.txt"
diff "$work_dir/expected.txt" "$work_dir/printed.txt" >&2 || fail "printed amounts or balances differ"
grep -q '(' <(tr -d '\r' <"$prn" | cut -c70-80) || fail "no negative balance in parentheses"
for p in $(seq 1 "$pages"); do
  grep -qE "^ {36}Page +$p +$" <(tr -d '\r' <"$prn") || fail "no footer for page $p"
done
grep -qF "HOME.REG REGISTER" "$prn" || fail "no title"

# The same report for a modern printer, as through TALLYWICK_PRINTER='|lp': UTF-8 with
# LF line ends, otherwise the same text.
tm send-keys -t tw "clear; export TALLYWICK_PRINTER='|cat >>lp.txt' TALLYWICK_PRINTER_ENCODING=utf-8" Enter
print_report
lp="$work_dir/lp.txt"
[[ -s "$lp" ]] || fail "nothing was printed through the command"
! grep -q $'\r' "$lp" || fail "the UTF-8 printout holds a carriage return"
cmp -s <(iconv -f CP437 -t UTF-8 "$prn" | tr -d '\r') "$lp" || fail "the UTF-8 printout is not the report's text"

echo "PASS"
