#pragma once
// Matching a bank statement's transactions to register entries. Money out with a check
// number goes with the entry of that check number: the same amount is a match, another
// amount a mismatch (never changed), and no such entry leaves it statement-only. Every
// other transaction goes with the unmatched entry of the same amount (the same way in
// or out) whose date is nearest its own, at most kMatchWindowDays away; none leaves it
// statement-only. Money in that carries a check number is matched so too, as the
// deposit it is added as. A check entry (type 1) is matched by amount only by a
// transaction the bank calls a check (kCheck), never by a card purchase or another
// debit. Where equal amounts compete, an earlier transaction moves to another entry of
// its window when that lets a later one match too (as many match as the windows
// allow). A transaction of 0.00 matches nothing. Checks by number are matched first,
// so that an amount alone never takes the entry a check number names. Nothing is
// remembered between statements: the same statement matches the same entries again.
//
// Time O(n log n) and memory O(n) in the transactions and entries, whatever the
// amounts: the entries of one amount are kept sorted by date, and a transaction's
// window is a range of them, never a list.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/statements/bank_statement.h"
#include "tools/statements/register_entries.h"

namespace tw::tallyutil {

inline constexpr int kMatchWindowDays = 3;

enum class MatchKind {
  kMatched,        // the entry is the transaction
  kMismatch,       // the entry has the transaction's check number but another amount
  kStatementOnly,  // no entry is the transaction
  kZero,           // an amount of 0.00: listed, never matched or added
};

struct StatementMatch {
  std::size_t transaction = 0;  // index into Statement::transactions
  MatchKind kind = MatchKind::kStatementOnly;
  std::optional<std::size_t> entry;  // index into the entries (matched and mismatch)
  // For a statement-only check whose number another transaction of the statement has
  // too: it cannot be added as a second entry with that number.
  bool duplicate_check = false;
};

struct MatchResult {
  std::vector<StatementMatch> matches;   // one per transaction, in statement order
  std::vector<std::size_t> outstanding;  // entries not matched and marked "No"
};

// Matches every transaction of the statement against the entries.
MatchResult match_statement(const Statement& statement, const std::vector<RegisterEntry>& entries);

}  // namespace tw::tallyutil
