#!/usr/bin/env bash
# Starts BUILD_DIR/tallywick in a private tmux server, in an empty directory, ends it
# twice (answering the first stop or halt screen it shows, then with SIGTERM) and
# checks each time that the terminal is back as it was: main screen, cursor visible,
# normal keypad, cooked line discipline with echo, and a shell that answers.
#
# Usage: terminal_restore_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
program="$build_dir/tallywick"
[[ -x "$program" ]] || { echo "FAIL: $program not built"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

socket="tw-restore-$$-$RANDOM"
work_dir=$(mktemp -d)
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  # The pane's processes may still be going away; try a few times.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work_dir" 2>/dev/null && break
    sleep 0.2
  done
}
trap cleanup EXIT

tm() { tmux -L "$socket" "$@"; }
pane_text() { tm capture-pane -p -t tw; }
fail() {
  echo "FAIL: $*"
  echo "---- pane ----"
  pane_text || true
  exit 1
}

# wait_for SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
# (The pane is read into a variable first: grep -q may stop reading early.)
pane_has() { local text; text=$(pane_text) && grep -qF -- "$1" <<<"$text"; }
pane_matches() { local text; text=$(pane_text) && grep -qE -- "$1" <<<"$text"; }
pane_lacks() { local text; text=$(pane_text) && ! grep -qE -- "$1" <<<"$text"; }
pane_flag_is() { [[ "$(tm display -p -t tw "#{$1}")" == "$2" ]]; }

# A shell without rc files, 80 x 25, in the empty directory.
tm -f /dev/null new-session -d -s tw -x 80 -y 25 -c "$work_dir" \
  "env -i PATH=/usr/bin:/bin HOME=$work_dir HISTFILE=/dev/null TERM=screen PS1='tw\$ ' bash --norc --noprofile"
tm set -s extended-keys on
tm set -g status off
wait_for 10 pane_has 'tw$' || fail "no shell prompt"

# check_restored LABEL EXPECTED_EXIT: after the program ended.
check_restored() {
  local label=$1 expected_exit=$2
  wait_for 10 pane_matches "EXIT=[0-9]+" || fail "$label: the program did not end"
  pane_matches "EXIT=$expected_exit\$" || fail "$label: exit status is not $expected_exit"
  pane_flag_is alternate_on 0 || fail "$label: still on the alternate screen"
  pane_flag_is cursor_flag 1 || fail "$label: cursor hidden"
  pane_flag_is keypad_flag 0 || fail "$label: keypad left in application mode"
  pane_flag_is keypad_cursor_flag 0 || fail "$label: cursor keys left in application mode"
  tm send-keys -t tw 'for f in icanon echo isig; do stty -a | tr " " "\n" | grep -qx -- $f && printf "%s=on " $f || printf "%s=off " $f; done; echo STTY-DONE' Enter
  wait_for 10 pane_matches "=o(n|ff) STTY-DONE" || fail "$label: the shell does not answer"
  pane_has "icanon=on echo=on isig=on STTY-DONE" || fail "$label: terminal modes not restored"
  tm send-keys -t tw "echo ALIVE-\$((6*7))" Enter
  wait_for 10 pane_has "ALIVE-42" || fail "$label: typed command not run"
  tm send-keys -t tw 'clear' Enter
  wait_for 10 pane_lacks "EXIT=[0-9]" || fail "$label: the shell did not clear the screen"
}

# start: runs the program; its process id lands in $work_dir/pid.
start() {
  rm -f "$work_dir/pid"
  tm send-keys -t tw "bash -c 'echo \$\$ > pid; exec \"$program\"'; echo EXIT=\$?" Enter
  wait_for 10 test -s "$work_dir/pid" || fail "program did not start"
  wait_for 10 pane_flag_is alternate_on 1 || fail "program did not enter the alternate screen"
}

# 1. Ended from its own screens: a halt is answered with a key (the run ends with 255);
#    once the application's main screen is up, Ctrl+C brings the stop screen and Esc
#    quits (0).
start
ended_by=""
for i in $(seq 100); do
  if pane_has "Press any key to continue"; then
    tm send-keys -t tw x
    ended_by=halt
    break
  fi
  if pane_has "Press Esc to quit program"; then
    tm send-keys -t tw Escape
    ended_by=stop
    break
  fi
  sleep 0.1
  if ((i == 30)); then tm send-keys -t tw C-c; fi
done
[[ -n "$ended_by" ]] || fail "neither the halt window nor the stop screen appeared"
if [[ "$ended_by" == halt ]]; then
  check_restored "after the halt" 255
  [[ -s "$work_dir/QUENTAR.DMP" ]] || fail "no dump file after the halt"
else
  check_restored "after the stop screen" 0
fi

# 2. Ended by SIGTERM while it runs.
start
kill -TERM "$(cat "$work_dir/pid")"
wait_for 10 pane_matches "EXIT=[0-9]+" || fail "SIGTERM did not end the program"
text=$(pane_text)
status=$(grep -oE 'EXIT=[0-9]+' <<<"$text" | tail -1)
check_restored "after SIGTERM" "${status#EXIT=}"

echo "PASS"
