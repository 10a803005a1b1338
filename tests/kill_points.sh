#!/usr/bin/env bash
# The kill-point harness for tallyutil's writing commands: each command is run under
# strace with SIGKILL injected at the N-th call of one of write, pwrite64 (the positioned
# writes of the files and the log), fdatasync, ftruncate, rename and unlink, for every N
# up to the last such call the command makes. After each
# kill, `tallyutil verify` (whose open completes or undoes the change) must pass, the
# register must hold exactly the entries of before or of after the command (its
# `export`), and from before, running the command again must give after; the register's
# history (tallyutil history) must hold the command's change exactly when the register
# shows it.
# The engine's own operations (ADD with a split, PUT, DELETE, clearings, PACK, the
# bulk import) have the same harness in-process (runtime/storage/kill_point_test.cpp).
# Run by hand (a minute or two); needs strace.
#
#   tests/kill_points.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
util="$build/tallyutil"
work=$(mktemp -d "${TMPDIR:-/tmp}/killpointsXXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The register before every command: 40 entries, checks 101-120 and deposits.
mkdir "$work/base"
{
  for i in $(seq 1 20); do printf '2024-01-%02d,%d,1,Payee %d,%d.25,0.00,No,\n' "$i" $((100 + i)) "$i" "$i"; done
  for i in $(seq 1 20); do printf '2024-02-%02d,0,2,Pay %d,0.00,%d.00,No,\n' "$i" "$i" $((100 + i)); done
} > "$work/base.csv"
"$util" import "$work/base/HOME.REG" "$work/base.csv" > /dev/null
for i in $(seq 1 12); do printf '2024-03-%02d,%d,1,Later %d,%d.50,0.00,No,\n' "$i" $((300 + i)) "$i" "$i"; done > "$work/more.csv"
# A statement: five checks of the register matched, eight transactions only on it.
{
  echo '!Type:Bank'
  for i in 1 2 3 4 5; do printf 'D01/%02d/2024\nT-%d.25\nN%d\nPPayee %d\nCX\n^\n' "$i" "$i" $((100 + i)) "$i"; done
  for i in 1 2 3 4 5 6 7 8; do printf 'D03/%02d/2024\nT%d.00\nPBank %d\nCX\n^\n' "$i" $((10 + i)) "$i"; done
} > "$work/statement.qif"

run_case() {
  local name=$1; shift
  local after="$work/after" trial="$work/trial"
  rm -rf "$after"; cp -r "$work/base" "$after"
  (cd "$after" && "$util" export HOME.REG > "$work/before.csv")
  (cd "$after" && "$@" > /dev/null 2>&1) || true
  (cd "$after" && "$util" export HOME.REG > "$work/after.csv")
  cmp -s "$work/before.csv" "$work/after.csv" && [[ $name != pack ]] && fail "$name changed nothing"
  local changes_before changes_after
  changes_before=$(cd "$work/base" && "$util" history HOME.REG | wc -l)
  changes_after=$(cd "$after" && "$util" history HOME.REG | wc -l)
  ((changes_after == changes_before + 1)) || fail "$name: the history has no change of its own"
  local kills=0
  for call in write pwrite64 fdatasync ftruncate rename unlink; do
    for ((n = 1; ; n++)); do
      rm -rf "$trial"; cp -r "$work/base" "$trial"
      set +e
      { (cd "$trial" && strace -f -qq -o /dev/null -e trace="$call" \
        -e inject="$call":signal=SIGKILL:when="$n" "$@" > /dev/null 2>&1); } 2> /dev/null
      local status=$?
      set -e
      [[ $status -ne 137 ]] && break  # the command made fewer such calls: done
      kills=$((kills + 1))
      (cd "$trial" && "$util" verify HOME.REG > "$work/verify.txt" 2>&1) ||
        fail "$name killed at $call $n: verify: $(cat "$work/verify.txt")"
      (cd "$trial" && "$util" export HOME.REG > "$work/now.csv")
      local changes
      changes=$(cd "$trial" && "$util" history HOME.REG | wc -l)
      if cmp -s "$work/now.csv" "$work/before.csv"; then
        # (A pack leaves the export as it was: its change may be in or not.)
        ((changes == changes_before)) || [[ $name == pack && $changes == "$changes_after" ]] ||
          fail "$name killed at $call $n: a change in the history, not in the register"
        (cd "$trial" && "$@" > /dev/null 2>&1) || true
        (cd "$trial" && "$util" export HOME.REG > "$work/now.csv")
        cmp -s "$work/now.csv" "$work/after.csv" || fail "$name killed at $call $n: run again, not after"
      elif ! cmp -s "$work/now.csv" "$work/after.csv"; then
        fail "$name killed at $call $n: neither before nor after"
      else
        ((changes == changes_after)) || fail "$name killed at $call $n: the change is not in the history"
      fi
    done
  done
  echo "$name: $kills kill points, each left before or after"
}

run_case "statement --apply --add-unmatched" "$util" statement HOME.REG "$work/statement.qif" --apply --add-unmatched --date-order mdy
run_case import "$util" import HOME.REG "$work/more.csv"
run_case pack "$util" pack HOME.REG
run_case undo "$util" undo HOME.REG
echo "all kill points passed"
