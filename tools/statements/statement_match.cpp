#include "tools/statements/statement_match.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace tw::tallyutil {

namespace {

// Matches the transactions without a check number by amount and date. Each takes the
// nearest entry of its window that is still free; when none is, a transaction matched
// before is moved to another entry of its own window where that frees one (an augmenting
// path), so that as many transactions match as the windows allow. Without that, the
// order of the statement could leave a transaction unmatched beside an entry the bank
// cleared, and a second import would add it again.
class AmountMatcher {
 public:
  AmountMatcher(const std::vector<StatementTransaction>& txns,
                const std::vector<RegisterEntry>& entries, const std::vector<bool>& taken)
      : owner_(entries.size()), candidates_(txns.size()) {
    for (std::size_t i = 0; i < txns.size(); ++i) {
      const StatementTransaction& t = txns[i];
      if (t.check_number > 0) continue;
      std::vector<std::size_t>& c = candidates_[i];
      for (std::size_t e = 0; e < entries.size(); ++e) {
        if (taken[e] || entries[e].date() == 0 || entries[e].signed_cents() != t.cents) continue;
        if (std::abs(entries[e].date() - t.date) <= kMatchWindowDays) c.push_back(e);
      }
      // Nearest first; ties go to the earlier entry in date order, then in file order.
      std::stable_sort(c.begin(), c.end(), [&](std::size_t a, std::size_t b) {
        const int da = std::abs(entries[a].date() - t.date);
        const int db = std::abs(entries[b].date() - t.date);
        return da != db ? da < db : entries[a].date() < entries[b].date();
      });
    }
  }

  // Finds transaction i an entry; false when every entry of its window stays taken.
  bool place(std::size_t i, std::vector<bool>* visited) {
    for (std::size_t e : candidates_[i]) {
      if (!owner_[e]) {
        owner_[e] = i;
        return true;
      }
    }
    for (std::size_t e : candidates_[i]) {
      if ((*visited)[e]) continue;
      (*visited)[e] = true;
      if (place(*owner_[e], visited)) {
        owner_[e] = i;
        return true;
      }
    }
    return false;
  }

  const std::vector<std::optional<std::size_t>>& owners() const { return owner_; }

 private:
  std::vector<std::optional<std::size_t>> owner_;     // per entry: the transaction it matches
  std::vector<std::vector<std::size_t>> candidates_;  // per transaction: its window's entries
};

void match_by_amount(const std::vector<StatementTransaction>& txns,
                     const std::vector<RegisterEntry>& entries, std::vector<bool>* taken,
                     std::vector<StatementMatch>* matches) {
  AmountMatcher matcher(txns, entries, *taken);
  for (std::size_t i = 0; i < txns.size(); ++i) {
    if (txns[i].check_number > 0) continue;
    std::vector<bool> visited(entries.size(), false);
    matcher.place(i, &visited);
  }
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::optional<std::size_t> i = matcher.owners()[e];
    if (!i) continue;
    (*matches)[*i].kind = MatchKind::kMatched;
    (*matches)[*i].entry = e;
    (*taken)[e] = true;
  }
}

}  // namespace

MatchResult match_statement(const Statement& statement, const std::vector<RegisterEntry>& entries) {
  MatchResult result;
  const std::vector<StatementTransaction>& txns = statement.transactions;
  result.matches.resize(txns.size());
  std::vector<bool> taken(entries.size(), false);
  std::map<std::int32_t, std::size_t> by_check;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].check_number() != 0) by_check.emplace(entries[e].check_number(), e);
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
  // Then everything else by amount and date.
  match_by_amount(txns, entries, &taken, &result.matches);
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
