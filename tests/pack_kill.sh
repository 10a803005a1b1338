#!/usr/bin/env bash
# Kills `tallyutil pack` with SIGKILL at random moments and checks that the register
# always keeps a whole data file: after every kill the data file is there and exactly
# as long as its header says, a second pack cures the keys, and verify finds every
# live record. Run by hand (it takes minutes); it is not part of the test suite.
#
#   tests/pack_kill.sh [BUILD_DIR] [TRIALS]
#
# PACK_KILL_SLOTS sets the size of the register (default 1000000 slots, every tenth
# deleted). Needs python3 to write the register.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
trials=${2:-50}
slots=${PACK_KILL_SLOTS:-1000000}
util="$build/tallyutil"
work=$(mktemp -d "${TMPDIR:-/tmp}/packkillXXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A new register, then slots written straight into it: deposits without check
# numbers, every tenth slot deleted and on the deleted chain.
: > empty.csv
"$util" import HOME.REG empty.csv > /dev/null
python3 - "$slots" <<'PY'
import struct, sys
slots = int(sys.argv[1])
data = bytearray(open("HOME.REG", "rb").read())
record = bytearray(b" " * 107)
record[46:48] = struct.pack("<h", 0)
record[52:60] = bytes(8)
record[85:88] = b"No "
record[106] = 2
out = bytearray()
free_head = deleted = 0
for n in range(1, slots + 1):
    record[0:12] = b"Payee %06d" % (n % 1000000)
    record[48:52] = struct.pack("<i", 80000 + n % 3000)
    record[56:60] = bytes([0x00, (n // 100) % 10 * 16 + (n // 10) % 10, (n % 10) * 16, 0])
    if n % 10 == 0:
        out += bytes([0x11]) + struct.pack("<I", free_head) + record
        free_head = n
        deleted += 1
    else:
        out += bytes([0x01, 0, 0, 0, 0]) + record
data += out
struct.pack_into("<I", data, 5, slots)
struct.pack_into("<I", data, 9, deleted)
struct.pack_into("<I", data, 25, slots - 1 if slots % 10 == 0 else slots)
struct.pack_into("<I", data, 29, 1)
struct.pack_into("<I", data, 33, free_head)
open("PRISTINE.REG", "wb").write(data)
PY
rm -f HOME.REG HOME.K01 HOME.K02
live=$((slots - slots / 10))

# Whole: the header's data offset + slot count x slot length is the file's length.
whole() {
  python3 - "$1" <<'PY'
import struct, sys, os
p = sys.argv[1]
if not os.path.exists(p):
    print("missing"); sys.exit(1)
b = open(p, "rb").read(85)
if len(b) < 85 or b[0:2] != b"\x43\x33":
    print("no header"); sys.exit(1)
count, = struct.unpack_from("<I", b, 5)
length, = struct.unpack_from("<H", b, 19)
offset, = struct.unpack_from("<I", b, 21)
size = os.path.getsize(p)
if size != offset + count * length:
    print("length %d, header says %d" % (size, offset + count * length)); sys.exit(1)
PY
}

cp PRISTINE.REG HOME.REG
start=$(date +%s%N)
"$util" pack HOME.REG > /dev/null
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "one pack of $slots slots takes $ms ms; $trials trials follow"

failures=0
for ((t = 1; t <= trials; t++)); do
  rm -f HOME.REG HOME.K01 HOME.K02 HOME.T00 HOME.KTP
  cp PRISTINE.REG HOME.REG
  delay=$(( RANDOM * 32768 + RANDOM ))
  delay=$(( delay % (ms * 12 / 10 + 1) ))
  "$util" pack HOME.REG > /dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  if ! why=$(whole HOME.REG); then
    echo "trial $t (kill after $delay ms): no whole data file: $why"
    failures=$((failures + 1))
    continue
  fi
  if ! "$util" pack HOME.REG > /dev/null 2>&1; then
    echo "trial $t (kill after $delay ms): the second pack failed"
    failures=$((failures + 1))
    continue
  fi
  if ! report=$("$util" verify HOME.REG) || [[ $report != *"($live records,"* ]]; then
    echo "trial $t (kill after $delay ms): verify: $report"
    failures=$((failures + 1))
  fi
done
echo "$trials trials, $failures failures"
[ "$failures" -eq 0 ]
