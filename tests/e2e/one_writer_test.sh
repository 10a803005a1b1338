#!/usr/bin/env bash
# One writer per register, and the end by SIGTERM: while the program has HOME.REG open,
# tallyutil import refuses it naming the program and its process, a second copy of the
# program shows "Register in use by another program" and stays at its main menu, and
# reading commands work; a change makes HOME.LOG; SIGTERM ends the program with 143
# through its exit list: the change is kept, the log is gone, the terminal is back.
#
# Usage: one_writer_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell
first_start
cat >"$work_dir/home.csv" <<'CSV'
1990-01-01,0,2,Deposit,0.00,1000.00,No,opening
1990-01-03,101,1,Ann Smith,40.00,0.00,No,rent
CSV
printf '1990-01-05,102,1,Bob,5.00,0.00,No,\n' >"$work_dir/more.csv"
"$tallyutil" import "$work_dir/HOME.REG" "$work_dir/home.csv" >/dev/null || fail "import failed"
set_current_register HOME.REG

# 1. The program on the register.
start
wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
keys Enter
wait_for 5 pane_has "Ann Smith" || fail "the register screen did not appear"
pid=$(cat "$work_dir/pid")

# 2. tallyutil: writing refused, reading works.
set +e
refusal=$("$tallyutil" import "$work_dir/HOME.REG" "$work_dir/more.csv" 2>&1)
status=$?
set -e
[[ $status == 1 ]] || fail "import while open exited $status"
[[ "$refusal" == "tallyutil: C:\\HOME.REG is in use by Tallywick (process $pid)" ]] ||
  fail "import said: $refusal"
"$tallyutil" export "$work_dir/HOME.REG" | grep -q "Ann Smith" || fail "export did not read"
"$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "verify failed while open"

# 3. A second copy of the program.
tm -f /dev/null new-session -d -s tw2 -x 80 -y 25 -c "$work_dir" \
  "env -i PATH=/usr/bin:/bin HOME=$work_dir TERM=screen $program; sleep 30"
second_has() { local t; t=$(tm capture-pane -p -t tw2) && grep -qF -- "$1" <<<"$t"; }
wait_for 5 second_has "Tallywick Menu" || fail "the second program showed no menu"
tm send-keys -t tw2 Enter
wait_for 5 second_has "Register in use by another program" || fail "no in-use message: $(tm capture-pane -p -t tw2)"
second_has "Tallywick Menu" || fail "the second program left its main menu"
tm kill-session -t tw2

# 4. A change, then SIGTERM.
keys M-m
wait_for 5 test -f "$work_dir/HOME.LOG" || fail "the change made no HOME.LOG"
kill -TERM "$pid"
wait_for 10 pane_matches "EXIT=143" || fail "SIGTERM did not end the program with 143"
pane_flag_is alternate_on 0 || fail "the terminal was not given back"
[[ ! -e "$work_dir/HOME.LOG" ]] || fail "HOME.LOG is still there"
"$tallyutil" verify "$work_dir/HOME.REG" >/dev/null || fail "verify failed after SIGTERM"
"$tallyutil" export "$work_dir/HOME.REG" | grep -q "1990-01-01,0,2,Deposit,0.00,1000.00,Yes" ||
  fail "the mark was lost: $("$tallyutil" export "$work_dir/HOME.REG")"
"$tallyutil" import "$work_dir/HOME.REG" "$work_dir/more.csv" >/dev/null ||
  fail "import after the end was refused"

echo "PASS"
