# Shared helpers of the whole-program tests: a private tmux server with an 80 x 25
# shell in an empty directory, and polling reads of the pane. Source it after setting
# build_dir; it defines program, work_dir, socket and the functions below, and removes
# the server and the directory on exit.

# Columns of the pane are characters, not bytes.
export LC_ALL=C.UTF-8

program="$build_dir/tallywick"
tallyutil="$build_dir/tallyutil"
[[ -x "$program" ]] || { echo "FAIL: $program not built"; exit 1; }
# Without tmux the test is skipped (CTest's SKIP_RETURN_CODE), not failed.
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

socket="tw-e2e-$$-$RANDOM"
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
# Row N (1-based) of the pane.
pane_row() { pane_text | sed -n "${1}p"; }
# pane_cut ROW COL LENGTH: that many characters of the pane's row from the column.
pane_cut() { local line; line=$(pane_row "$1"); printf '%s' "${line:$(($2 - 1)):$3}"; }
# keys KEY...: sends each tmux key in turn; text TEXT: types TEXT as it stands. Each
# waits a little after sending, so that keys reach the program one by one.
keys() { for k in "$@"; do tm send-keys -t tw "$k"; sleep 0.05; done; }
text() { tm send-keys -t tw -l "$1"; sleep 0.05; }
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

# new_shell [ENV=VALUE...]: a shell without rc files, 80 x 25, in the empty directory,
# in a UTF-8 locale (LANG=C.UTF-8) unless the extra environment given says otherwise;
# extended keys on, as the program asks for them.
new_shell() {
  tm -f /dev/null new-session -d -s tw -x 80 -y 25 -c "$work_dir" \
    "env -i PATH=/usr/bin:/bin HOME=$work_dir HISTFILE=/dev/null TERM=screen LANG=C.UTF-8 PS1='tw\$ ' $* bash --norc --noprofile"
  tm set -s extended-keys on
  tm set -g status off
  wait_for 10 pane_has 'tw$' || fail "no shell prompt"
}

# start: runs the program from the shell; its process id lands in $work_dir/pid and
# "EXIT=<status>" is printed when it ends.
start() {
  rm -f "$work_dir/pid"
  tm send-keys -t tw "clear; bash -c 'echo \$\$ > pid; exec \"$program\"'; echo EXIT=\$?" Enter
  wait_for 10 test -s "$work_dir/pid" || fail "program did not start"
  wait_for 10 pane_flag_is alternate_on 1 || fail "program did not enter the alternate screen"
}

# first_start: a first start in the empty directory makes TALLYWK.DAT and REMEMBER.DAT
# and copies the delivered files; the program is left at once with Ctrl+Esc.
first_start() {
  start
  wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear"
  tm send-keys -t tw C-Escape
  wait_for 5 pane_matches "EXIT=0" || fail "the first start did not end"
}

# set_current_register NAME: writes NAME into the one record of TALLYWK.DAT, as choosing
# it in the register selection does, so that a test can start on a register it made
# with tallyutil. TALLYWK.DAT must exist (first_start makes it).
set_current_register() {
  local file="$work_dir/TALLYWK.DAT" offset
  offset=$(($(od -A n -t u4 -j 21 -N 4 "$file") + 5))
  printf '%-54s' "$1" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
  "$tallyutil" verify "$file" >/dev/null || fail "TALLYWK.DAT is not sound after naming $1"
}
