#!/usr/bin/env bash
# Every key of the README's key table, typed in tmux (extended-keys on, as a user of a
# stock terminal would type it), reaches the program as its key code: the key probe
# shows the code each key decodes into.
#
# Usage: keys_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/lib.sh"
probe="$build_dir/key_probe"
[[ -x "$probe" ]] || fail "$probe not built"

new_shell
tm send-keys -t tw "clear; $probe; echo EXIT=\$?" Enter
wait_for 10 pane_has "Tallywick key probe" || fail "the key probe did not start"

# tmux key name, then the key code the program must see.
keys=(
  Enter 257 Escape 256 C-Escape 279 F12 279 C-Enter 280 C-j 280 F11 280
  Tab 259 BTab 276 BSpace 258 Up 262 Down 269 Left 265 Right 266
  Home 261 End 268 PPage 263 NPage 270 C-PPage 284 C-NPage 288 IC 271 DC 272
  C-Home 283 C-End 287 C-Left 285 C-Right 286 'C-\' 604
  KP- 264 KP+ 267 KPEnter 257 F1 2049 S-F1 3585 F2 2050 F3 2051 S-F3 3587 F10 2058
  M-c 1091 M-p 1104 M-r 1106 C-f 582 C-q 593 C-z 602 a 97 Z 90 - 45 + 43
)
newest_is() { [[ "$(pane_row 4)" == *"->  key $1 "* ]]; }
for ((i = 0; i < ${#keys[@]}; i += 2)); do
  name=${keys[i]} code=${keys[i + 1]}
  tm send-keys -t tw "$name"
  wait_for 5 newest_is "$code" || fail "$name did not arrive as key $code: $(pane_row 4)"
  # A key of another code between two keys, so that each arrival is seen.
  tm send-keys -t tw z
  wait_for 5 newest_is 122 || fail "z after $name did not arrive"
done

# Ctrl+C is Ctrl-Break, not a key: it ends the probe.
tm send-keys -t tw C-c
wait_for 5 pane_matches "EXIT=0" || fail "Ctrl+C did not reach the break flag"
echo "PASS"
