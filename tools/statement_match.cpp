#include "tools/statement_match.h"

#include <cstdlib>
#include <map>
#include <set>

namespace tw::tallyutil {

MatchResult match_statement(const Statement& statement, const std::vector<RegisterEntry>& entries) {
  MatchResult result;
  const std::vector<StatementTransaction>& txns = statement.transactions;
  result.matches.resize(txns.size());
  std::vector<bool> taken(entries.size(), false);
  std::map<std::int32_t, std::size_t> by_check;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].check_number != 0) by_check.emplace(entries[e].check_number, e);
  }
  // Checks by their number first.
  std::set<std::int32_t> seen_checks;
  for (std::size_t i = 0; i < txns.size(); ++i) {
    StatementMatch& m = result.matches[i];
    m.transaction = i;
    const StatementTransaction& t = txns[i];
    if (t.check_number <= 0) continue;
    const bool first = seen_checks.insert(t.check_number).second;
    auto it = by_check.find(t.check_number);
    if (it == by_check.end() || taken[it->second]) {
      m.duplicate_check = !first;
      continue;
    }
    m.entry = it->second;
    m.kind =
        entries[it->second].signed_cents() == t.cents ? MatchKind::kMatched : MatchKind::kMismatch;
    taken[it->second] = true;
  }
  // Then everything else by amount and the nearest date in the window.
  for (std::size_t i = 0; i < txns.size(); ++i) {
    const StatementTransaction& t = txns[i];
    if (t.check_number > 0) continue;
    std::optional<std::size_t> best;
    int best_distance = kMatchWindowDays + 1;
    for (std::size_t e = 0; e < entries.size(); ++e) {
      if (taken[e] || entries[e].date == 0 || entries[e].signed_cents() != t.cents) continue;
      const int distance = std::abs(entries[e].date - t.date);
      // Ties go to the earlier entry in date order, then in file order.
      if (distance < best_distance ||
          (distance == best_distance && best && entries[e].date < entries[*best].date)) {
        best = e;
        best_distance = distance;
      }
    }
    if (!best) continue;
    result.matches[i].kind = MatchKind::kMatched;
    result.matches[i].entry = best;
    taken[*best] = true;
  }
  // A mismatched entry stays outstanding: the bank booked another amount for it.
  std::vector<bool> matched(entries.size(), false);
  for (const StatementMatch& m : result.matches) {
    if (m.kind == MatchKind::kMatched) matched[*m.entry] = true;
  }
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (!matched[e] && !entries[e].cleared()) result.outstanding.push_back(e);
  }
  return result;
}

}  // namespace tw::tallyutil
