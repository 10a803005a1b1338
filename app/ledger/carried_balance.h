#pragma once
// A balance carried forward in the register after clearing: the net of a cleared run
// in the middle ("System Carried Balance") or the balance before the first entry that
// remains ("System Initial Deposit"). A register record holds an amount of at most
// 99,999.99 and no sign the entry forms can keep, so the balance is stored as a deposit
// when it is positive and as a withdrawal of its size when it is negative, split over
// as many entries as that takes; together they move the running balance by exactly the
// balance carried.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tw::app {

class Tallywick;

// The largest amount one register record holds, in cents (DECIMAL(5,2)).
inline constexpr std::int64_t kLargestEntryCents = 9'999'999;

// The amounts, in cents and each of at most kLargestEntryCents, of the entries that
// carry `cents`: none is 0 unless `cents` is (then one entry of 0), and all have the
// sign of `cents`; their sum is `cents`.
std::vector<std::int64_t> carried_amounts(std::int64_t cents);

// Adds the entries that carry `cents` to the register, dated `date`, with `remark`,
// marked "Yes": for each amount of carried_amounts, a deposit (type 2, payee "Deposit")
// when it is 0 or more, else a withdrawal (type 3, payee "Withdrawal") of its size. The
// record number of each entry added is appended to `added` when given. Returns false
// when an ADD failed (the program stop screen has shown its error; the entries added
// before it stay).
// REQUIRES: the register file is open.
bool add_carried_balance(Tallywick& t, std::int64_t cents, std::int32_t date,
                         std::string_view remark, std::vector<std::uint32_t>* added = nullptr);

}  // namespace tw::app
