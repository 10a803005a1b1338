#pragma once
// Test support for the maintenance tests (included only by *_test.cpp): the register's
// entries as read back in date order, with the running balance after each.

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_test_rig.h"
#include "runtime/core/string_ops.h"

namespace tw::app::testing {

struct ReadEntry {
  std::uint32_t record = 0;
  int number = 0;
  std::int32_t date = 0;
  int type = 0;
  double amount = 0;  // the check amount, or the deposit amount of a deposit
  std::string payee;
  std::string remark;
  std::string reconcile;
  double balance = 0;  // the running balance after the entry
};

// Every entry of the open register in date order.
inline std::vector<ReadEntry> read_register(Tallywick& t) {
  std::vector<ReadEntry> entries;
  double balance = 0;
  for_each_record(t.rt, t.reg_file, kRegDateKey, [&] {
    const RegRecord& r = t.REG;
    ReadEntry e{.record = t.reg_file.pointer(),
                .number = r.CHECK_NUMBER.get(),
                .date = r.DATE.get(),
                .type = r.ACTION_TYPE.get(),
                .amount = r.ACTION_TYPE.get() == kDeposit ? r.DEPOSIT_AMT.get() : r.CHECK_AMT.get(),
                .payee = clip(r.PAYEE.view()),
                .remark = clip(r.REMARK.view()),
                .reconcile = std::string(r.RECONCILE.view())};
    balance += e.type == kDeposit ? e.amount : -e.amount;
    e.balance = balance;
    entries.push_back(e);
    return true;
  });
  return entries;
}

}  // namespace tw::app::testing
