// Find on the register screen over a memory table of 100,000 entries: a search that
// finds nothing looks at every entry, which is the longest a search can take. One case
// per kind of text (a payee or remark, a whole number, an amount with cents, a date
// after the last entry); the table is filled from records in memory, as the register
// screen fills it from the file, and no file is read while searching.
//
//   build/bench/register_find_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "app/register/register_find.h"
#include "app/register/register_table.h"
#include "runtime/core/day_number.h"

namespace {

using namespace tw::app;

constexpr int kEntries = 100'000;

// About 30% checks with numbers, the rest deposits, withdrawals and service charges,
// over ten years, payees and remarks of usual lengths; amounts up to 4,999.99.
RegisterTable& table() {
  static RegisterTable* t = [] {
    auto* table = new RegisterTable;
    std::mt19937 rng(7);
    const char* payees[] = {
        "Corner Grocer",  "City Water and Power", "Landlord",  "Deposit",   "Service Charge",
        "Hardware Store", "Insurance Company",    "Telephone", "Withdrawal"};
    const std::int32_t first_day = tw::day_number(2015, 1, 1);
    for (int i = 0; i < kEntries; ++i) {
      RegRecord r;
      const int type = i % 10 < 3 ? kCheck : 2 + static_cast<int>(rng() % 3);
      r.ACTION_TYPE = type;
      r.CHECK_NUMBER = type == kCheck ? 1 + (i / 10 * 3 + i % 10) % 32000 : 0;
      r.DATE = first_day + i * 3650 / kEntries;
      (type == kDeposit ? r.DEPOSIT_AMT : r.CHECK_AMT) = (1 + rng() % 499'999) / 100.0;
      r.PAYEE = std::string(payees[rng() % 9]) + " " + std::to_string(i);
      r.REMARK = "remark of entry " + std::to_string(i);
      r.RECONCILE = "No";
      table->take(r, i + 1);
      (void)table->add();
    }
    return table;
  }();
  return *t;
}

void search(benchmark::State& state, const char* typed) {
  RegisterTable& t = table();
  const FindText text = read_find_text(typed);
  for (auto _ : state) {
    const std::int32_t found = find_entry(t, text, kEntries / 2, FindDirection::kForward);
    if (found != 0) state.SkipWithError("the text was found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK_CAPTURE(search, text_not_found, "zebra crossing")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, whole_number_not_found, "99998")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, amount_not_found, "99999.99")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, date_after_the_last, "12/31/49")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
