#!/usr/bin/env bash
# The HTML report in a real browser: tallyutil writes the page of a small register whose
# figures were worked out by hand, headless Chromium renders it to a PNG, to its DOM and
# to a PDF, and the test reads the closing balance in the printed text and counts the
# corners of the balance line in the DOM. Usage: report_browser_test.sh BUILD_DIR.
# Without a Chromium (on PATH as chromium, chromium-browser or google-chrome, or named
# by TALLYWICK_CHROMIUM) the test is skipped: exit 77.
set -euo pipefail
build_dir=$1
tallyutil="$build_dir/tallyutil"
[[ -x "$tallyutil" ]] || { echo "FAIL: $tallyutil not built"; exit 1; }

browser=${TALLYWICK_CHROMIUM:-}
if [[ -z "$browser" ]]; then
  for name in chromium chromium-browser google-chrome; do
    if command -v "$name" >/dev/null; then browser=$(command -v "$name"); break; fi
  done
fi
if [[ -z "$browser" ]]; then
  echo "SKIPPED: no Chromium to render the page (install Debian's chromium, or set" \
    "TALLYWICK_CHROMIUM to a Chromium or Chrome binary)"
  exit 77
fi
command -v pdftotext >/dev/null || { echo "FAIL: pdftotext (poppler-utils) is not installed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Thirteen entries; the balance dips below zero in January and February and ends at
# 721.51 (1000.00 + 250.50 + 1200.00 + 100.00 in, 1828.99 out).
cat >"$work/reg.csv" <<'CSV'
date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark
2025-12-20,0,2,Deposit,0.00,1000.00,Yes,Opening
2025-12-28,101,1,Acme Rent,400.00,0.00,Yes,December
2026-01-02,0,2,Deposit,0.00,250.50,Yes,Payroll
2026-01-05,102,1,Acme Rent,400.00,0.00,Yes,January
2026-01-05,103,1,Café Müller,12.35,0.00,No,<lunch> & tip
2026-01-20,0,3,Withdrawal,500.00,0.00,Yes,ATM
2026-01-31,0,4,Service Charge,3.00,0.00,Yes,
2026-02-03,104,1,ACME RENT,400.00,0.00,No,February
2026-02-10,0,2,Deposit,0.00,1200.00,No,Payroll
2026-02-14,105,1,Florist,45.99,0.00,yes,
2026-03-01,106,1,café müller,7.65,0.00,No,
2026-03-15,0,3,Withdrawal,60.00,0.00,No,ATM
2026-04-02,0,2,Deposit,0.00,100.00,No,Payroll
CSV
"$tallyutil" import "$work/HOME.REG" "$work/reg.csv" >/dev/null || fail "import"
"$tallyutil" report "$work/HOME.REG" --html "$work/home.html" >/dev/null || fail "report"

# Chromium refuses to start as root without --no-sandbox; users are not root. The other
# flags keep it from reaching for the network or for updates.
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync "--user-data-dir=$work/profile")
[[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
url="file://$work/home.html"
render() { timeout 120 "$browser" "${flags[@]}" "$@" "$url" 2>"$work/browser.log"; }

render --window-size=1280,2400 "--screenshot=$work/page.png" >/dev/null ||
  fail "chromium --screenshot: $(tail -3 "$work/browser.log")"
render --dump-dom >"$work/dom.html" || fail "chromium --dump-dom: $(tail -3 "$work/browser.log")"
render --no-pdf-header-footer "--print-to-pdf=$work/page.pdf" >/dev/null ||
  fail "chromium --print-to-pdf: $(tail -3 "$work/browser.log")"

# The PNG is the whole window, and not a blank one.
[[ $(head -c 8 "$work/page.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the screenshot is not a PNG"
size=$(od -An -tu1 -j16 -N8 "$work/page.png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
[[ $size == 1280x2400 ]] || fail "the screenshot is $size, not 1280x2400"
(($(stat -c %s "$work/page.png") > 50000)) || fail "the screenshot is nearly empty"

# The printed text holds the closing balance beside its label, and the bank balance.
pdftotext -layout "$work/page.pdf" "$work/page.txt"
grep -q 'Closing balance' "$work/page.txt" || fail "no closing balance in the printed text"
grep -A2 'Closing balance' "$work/page.txt" | grep -q '721\.51' ||
  fail "the printed closing balance is not 721.51: $(grep -A2 'Closing balance' "$work/page.txt")"
grep -q 'Bank Balance: .*(98\.49)' "$work/page.txt" || fail "the printed bank balance is not (98.49)"
grep -q 'Café Müller' "$work/page.txt" || fail "the payee's PC characters did not print as é and ü"

# The browser's DOM: the balance line has two corners per entry and two ends, and the
# entries table thirteen rows.
points=$(tr '\n' ' ' <"$work/dom.html" | grep -o '<polyline id="balance-line" points="[^"]*"' |
  sed 's/.*points="//; s/"$//' | tr ' ' '\n' | grep -c ',') || true
[[ $points == 28 ]] || fail "the balance line has $points corners, not 28"
rows=$(grep -o '<tr[ >]' <(sed -n '/<table class="entries">/,/<\/table>/p' "$work/dom.html") | wc -l)
[[ $rows == 14 ]] || fail "the entries table has $rows rows with its heading, not 14"
echo "PASS: chromium rendered the report: closing balance 721.51, 28 corners, 13 entries"
