# Helpers of the register screen's journeys (sourced after lib.sh): a register of 200
# entries imported with tallyutil, made the current register in TALLYWK.DAT, and the
# figures of the reconcile window computed from the register exported as CSV.

[[ -x "$tallyutil" ]] || fail "$tallyutil not built"

# make_register NAME: NAME.REG with 200 entries, one a day from 1 January 1990: an
# opening deposit of 5,000.00 (marked), then checks from 1002 on, with a deposit every
# 5th entry, a withdrawal every 7th and a service charge every 11th; every 3rd marked.
make_register() {
  local csv="$work_dir/import.csv"
  {
    echo "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark"
    for ((i = 1; i <= 200; i++)); do
      local day type number=0 payee amount mark=No
      day=$(date -u -d "1990-01-01 +$((i - 1)) days" +%F)
      amount=$(printf '%d.%02d' $(((i * 37) % 500 + 1)) $(((i * 13) % 100)))
      ((i % 3 == 0)) && mark=Yes
      if ((i == 1)); then
        type=2 payee=Deposit amount=5000.00 mark=Yes
      elif ((i % 5 == 0)); then
        type=2 payee=Deposit
      elif ((i % 7 == 0)); then
        type=3 payee=Withdrawal
      elif ((i % 11 == 0)); then
        type=4 payee="Service Charge"
      else
        type=1 number=$((1000 + i)) payee="Payee $i"
      fi
      if ((type == 2)); then
        echo "$day,$number,$type,$payee,0.00,$amount,$mark,entry $i"
      else
        echo "$day,$number,$type,$payee,$amount,0.00,$mark,entry $i"
      fi
    done
  } >"$csv"
  (cd "$work_dir" && "$tallyutil" import "$1" "$csv") >/dev/null || fail "tallyutil import failed"
}

# first_start_with_register NAME: a first start makes TALLYWK.DAT, NAME is made the
# current register, and the program is started again on its main menu.
first_start_with_register() {
  first_start
  set_current_register "$1"
  start
  wait_for 5 pane_has "Tallywick Menu" || fail "the main menu did not appear again"
}

# dollars CENTS: the figure as the reconcile window shows it ($, thousands separators, 11
# characters, right-aligned; a negative one in parentheses without $).
dollars() {
  local c=$1 negative=0
  ((c < 0)) && c=$((-c)) && negative=1
  local whole=$((c / 100)) text
  text=$(printf '%d' "$whole" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta').$(printf '%02d' $((c % 100)))
  if ((negative)); then
    printf '%11s' "($text)"
  else
    printf '%11s' "\$$text"
  fi
}

# reconcile_figures NAME: the four figures of the reconcile window, one a line, computed
# from the exported register: balance, outstanding debits, outstanding deposits, bank.
reconcile_figures() {
  local cents
  cents=$( (cd "$work_dir" && "$tallyutil" export "$1") | tr -d '\r' | awk -F, '
    NR == 1 { next }
    function cents(x) { split(x, p, "."); return p[1] * 100 + p[2] }
    {
      amount = $3 == 2 ? cents($6) : cents($5)
      balance += $3 == 2 ? amount : -amount
      if (toupper($7) == "NO") { if ($3 == 2) deposits += amount; else debits += amount }
    }
    END { print balance + 0, debits + 0, deposits + 0, balance + debits - deposits }')
  local v
  for v in $cents; do dollars "$v"; echo; done
}

# expect_row ROW COL TEXT: the pane shows TEXT there.
expect_row() {
  local got
  got=$(pane_cut "$1" "$2" "${#3}")
  [[ "$got" == "$3" ]] || fail "row $1 column $2: expected '$3', got '$got'"
}

# the date of entry N (1-based) as pic_date shows it.
entry_date() { date -u -d "1990-01-01 +$(($1 - 1)) days" +%m/%d/%y | sed 's/^0/ /'; }

# expect_page FIRST BAR: the page starts with entry FIRST and the bar is on row BAR.
expect_page() {
  wait_for 5 page_starts_with "$1" || fail "the page does not start with entry $1"
  expect_bar "$2"
}
# expect_bar BAR: the bar (black on light grey) is on page row BAR.
expect_bar() {
  local row=$((6 + 2 * ($1 - 1))) line
  line=$(tm capture-pane -p -e -t tw | sed -n "${row}p")
  grep -qF $'\e[30m\e[47m' <<<"$line" || fail "the bar is not on row $1"
}
page_starts_with() { [[ "$(pane_cut 6 9 8)" == "$(entry_date "$1")" ]]; }
