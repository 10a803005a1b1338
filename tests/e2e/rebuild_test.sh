#!/usr/bin/env bash
# Rebuild Files from the main menu: without a register it asks for one; a register
# whose key files were deleted gets both back (tallyutil verify passes, the entries
# are the same), twice in a row; REMEMBER.DAT is rebuilt too.
#
# The current register is named in TALLYWK.DAT by writing its one record's bytes
# (the register selection is not needed).
#
# Usage: rebuild_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

# Opens the Rebuild Files window from the main menu and goes to its menu.
open_rebuild() {
  start
  wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
  tm send-keys -t tw Down Down Down Enter
  wait_for 5 pane_has "Rebuild Register File" || fail "Rebuild Files showed no window"
}
# Chooses menu item N (1-5) and waits for the message; each round starts on item 1.
choose() {
  local downs=$(($1 - 1)) message=$2
  for ((i = 0; i < downs; i++)); do tm send-keys -t tw Down; done
  tm send-keys -t tw Enter
  wait_for 10 pane_has "$message" || fail "no '$message'"
}
leave() {
  tm send-keys -t tw C-Escape
  sleep 0.3
  tm send-keys -t tw C-Escape
  wait_for 5 pane_matches "EXIT=0" || fail "the program did not end"
}

# 1. A first start; no register is selected yet.
open_rebuild
choose 1 "Select a register first"
leave

# 2. A register whose key files are gone.
cat >"$work_dir/home.csv" <<'CSV'
date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark
1990-01-01,0,2,Deposit,0.00,1000.00,Yes,opening
1990-01-03,101,1,Ann Smith,40.00,0.00,Yes,rent
1990-01-10,102,1,Bob's Garage,123.45,0.00,No,brakes
1990-02-01,0,3,Withdrawal,20.00,0.00,No,
CSV
"$tallyutil" import "$work_dir/HOME.REG" "$work_dir/home.csv" >/dev/null || fail "import failed"
"$tallyutil" export "$work_dir/HOME.REG" >"$work_dir/before.csv"
set_current_register HOME.REG
rm "$work_dir/HOME.K01" "$work_dir/HOME.K02"
if "$tallyutil" verify "$work_dir/HOME.REG" >/dev/null 2>&1; then fail "verify passed without keys"; fi

open_rebuild
choose 1 "Register file rebuilt"
choose 4 "REMEMBER.DAT file rebuilt"
pane_lacks "Register file rebuilt" || fail "the message stayed"
choose 1 "Register file rebuilt"
leave

for f in HOME.K01 HOME.K02; do [[ -f "$work_dir/$f" ]] || fail "$f was not made again"; done
"$tallyutil" verify "$work_dir/HOME.REG" || fail "verify fails after the rebuild"
"$tallyutil" verify "$work_dir/REMEMBER.DAT" || fail "REMEMBER.DAT fails verify"
"$tallyutil" export "$work_dir/HOME.REG" >"$work_dir/after.csv"
cmp -s "$work_dir/before.csv" "$work_dir/after.csv" || fail "the entries changed"
# Each rebuild of the register kept a backup of it first.
backups=("$work_dir"/backup/HOME-*.REG)
[[ -f "${backups[0]}" ]] || fail "no backup of the register before its rebuild"

echo "PASS"
