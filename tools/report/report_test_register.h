#pragma once
// The register the report's tests share, with its figures worked out by hand in
// balance_report_test.cpp. Payees are in the PC character set ("Caf\x82 M\x81ller" is
// "Café Müller").

#include <vector>

#include "app/ledger/register_entry.h"
#include "runtime/core/day_number.h"

namespace tw::report::testing {

struct TestEntry {
  int year, month, day;
  int check_number;
  int type;  // 1 check, 2 deposit, 3 withdrawal, 4 service charge
  const char* payee;
  double amount;
  const char* mark;
  const char* remark;
};

//                                                       balance after
inline constexpr TestEntry kTestRegister[] = {
    {2025, 12, 20, 0, 2, "Deposit", 1000.00, "Yes", "Opening"},               //  1000.00
    {2025, 12, 28, 101, 1, "Acme Rent", 400.00, "Yes", "December"},           //   600.00
    {2026, 1, 2, 0, 2, "Deposit", 250.50, "Yes", "Payroll"},                  //   850.50
    {2026, 1, 5, 102, 1, "Acme Rent", 400.00, "Yes", "January"},              //   450.50
    {2026, 1, 5, 103, 1, "Caf\x82 M\x81ller", 12.35, "No", "<lunch> & tip"},  //   438.15
    {2026, 1, 20, 0, 3, "Withdrawal", 500.00, "Yes", "ATM"},                  //   (61.85)
    {2026, 1, 31, 0, 4, "Service Charge", 3.00, "Yes", ""},                   //   (64.85)
    {2026, 2, 3, 104, 1, "ACME RENT", 400.00, "No", "February"},              //  (464.85)
    {2026, 2, 10, 0, 2, "Deposit", 1200.00, "No", "Payroll"},                 //   735.15
    {2026, 2, 14, 105, 1, "Florist", 45.99, "yes", ""},                       //   689.16
    {2026, 3, 1, 106, 1, "caf\x82 m\x81ller", 7.65, "No", ""},                //   681.51
    {2026, 3, 15, 0, 3, "Withdrawal", 60.00, "No", "ATM"},                    //   621.51
    {2026, 4, 2, 0, 2, "Deposit", 100.00, "No", "Payroll"},                   //   721.51
};

inline app::RegisterEntry make_entry(const TestEntry& t, std::uint32_t record_no) {
  app::RegisterEntry e;
  e.record_no = record_no;
  app::RegRecord& r = e.record;
  r.DATE = t.year == 0 ? 0 : day_number(t.year, t.month, t.day);
  r.CHECK_NUMBER = t.check_number;
  r.ACTION_TYPE = t.type;
  r.PAYEE = t.payee;
  (t.type == 2 ? r.DEPOSIT_AMT : r.CHECK_AMT) = t.amount;
  r.RECONCILE = t.mark;
  r.REMARK = t.remark;
  return e;
}

inline std::vector<app::RegisterEntry> test_register() {
  std::vector<app::RegisterEntry> entries;
  std::uint32_t record_no = 0;
  for (const TestEntry& t : kTestRegister) entries.push_back(make_entry(t, ++record_no));
  return entries;
}

}  // namespace tw::report::testing
