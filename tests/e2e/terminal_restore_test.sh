#!/usr/bin/env bash
# Starts BUILD_DIR/tallywick in a private tmux server, in an empty directory, ends it
# twice (answering the first stop or halt screen it shows, then with SIGTERM) and
# checks each time that the terminal is back as it was: main screen, cursor visible,
# normal keypad, cooked line discipline with echo, and a shell that answers.
#
# Usage: terminal_restore_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"

new_shell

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
