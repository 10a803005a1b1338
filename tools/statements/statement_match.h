#pragma once
// Matching a bank statement's transactions to register entries. A transaction with a
// check number goes with the entry of that check number: the same amount is a match,
// another amount a mismatch (never changed), and no such entry leaves it statement-only.
// Every other transaction goes with the unmatched entry of the same amount (the same
// way in or out) whose date is nearest its own, at most kMatchWindowDays away; none
// leaves it statement-only. Where equal amounts compete, an earlier transaction moves
// to another entry of its window when that lets a later one match too. Checks are
// matched first, so that an amount alone never takes the entry a check number names.
// Nothing is remembered between statements: the same statement matches the same
// entries again.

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
