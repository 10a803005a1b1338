#include "tools/statements/statement_match.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace tw::tallyutil {

namespace {

// The positions 0..n-1 of a sorted list, each open until closed; finds the first open
// position at or after a given one. Union-find with path halving: nearly constant time.
class OpenPositions {
 public:
  void reset(std::size_t n) {
    next_.resize(n + 1);
    for (std::size_t i = 0; i <= n; ++i) next_[i] = i;
  }
  // The first open position >= from; n when there is none.
  std::size_t first_from(std::size_t from) {
    while (next_[from] != from) {
      next_[from] = next_[next_[from]];
      from = next_[from];
    }
    return from;
  }
  void close(std::size_t pos) { next_[pos] = pos + 1; }

 private:
  std::vector<std::size_t> next_;
};

// Matches the transactions of one amount to the free entries of that amount by date.
// Each transaction, in statement order, takes the nearest free entry of its window;
// then each one left without is given an entry by moving earlier ones to others of
// their windows where that frees one (augmenting paths), so that as many match as the
// windows allow. Without that, the order of the statement could leave a transaction
// unmatched beside an entry the bank cleared, and a second run would add it again.
class WindowMatcher {
 public:
  // dates: the entries' dates in ascending order (ties in register order).
  explicit WindowMatcher(std::vector<std::int32_t> dates)
      : dates_(std::move(dates)), owner_(dates_.size(), kNone) {
    free_right_.reset(dates_.size());
    free_left_.reset(dates_.size());
    unvisited_.reset(dates_.size());
  }

  // Phase one: the nearest free entry of transaction t's window (ties: the earlier
  // date, then the earlier entry). False when the window holds no free entry.
  bool take_nearest(std::size_t t, std::int32_t date) {
    const std::size_t n = dates_.size();
    const std::size_t at = lower(date);
    std::size_t best = n;
    const std::size_t right = free_right_.first_from(at);
    if (right < n && dates_[right] - date <= kMatchWindowDays) best = right;
    if (at > 0) {
      const std::size_t mirrored = free_left_.first_from(n - at);  // positions below at
      if (mirrored < n) {
        const std::size_t left = n - 1 - mirrored;
        if (date - dates_[left] <= kMatchWindowDays &&
            (best == n || date - dates_[left] <= dates_[best] - date)) {
          best = free_right_.first_from(lower(dates_[left]));  // the first of that day
        }
      }
    }
    if (best == n) return false;
    assign(best, t);
    return true;
  }

  // Phase two: an augmenting path from transaction t, searched without recursion. The
  // entries a failed search visited lead to no free entry until the next success, so
  // they are not searched again until then.
  bool take_by_moving(std::size_t t, const std::vector<std::int32_t>& txn_dates) {
    struct Frame {
      std::size_t txn, lo, hi, cursor, via;
    };
    std::vector<Frame> stack;
    auto push = [&](std::size_t txn, std::size_t via) {
      const std::size_t lo = lower(txn_dates[txn] - kMatchWindowDays);
      const std::size_t hi = lower(txn_dates[txn] + kMatchWindowDays + 1);
      stack.push_back({txn, lo, hi, lo, via});
    };
    push(t, kNone);
    while (!stack.empty()) {
      Frame& f = stack.back();
      const std::size_t free = free_right_.first_from(f.lo);
      if (free < f.hi) {
        // Each transaction on the path moves to the entry the one above it frees.
        std::size_t entry = free;
        for (std::size_t k = stack.size(); k-- > 0;) {
          const std::size_t given_up = stack[k].via;
          if (k + 1 == stack.size()) {
            assign(entry, stack[k].txn);
          } else {
            owner_[entry] = stack[k].txn;
          }
          entry = given_up;
        }
        unvisited_.reset(dates_.size());
        return true;
      }
      const std::size_t next = unvisited_.first_from(f.cursor);
      if (next >= f.hi) {
        stack.pop_back();
        continue;
      }
      unvisited_.close(next);
      f.cursor = next + 1;
      push(owner_[next], next);
    }
    return false;
  }

  // The transaction each entry position matches, or kNone.
  const std::vector<std::size_t>& owners() const { return owner_; }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  std::size_t lower(std::int32_t date) const {
    return static_cast<std::size_t>(std::lower_bound(dates_.begin(), dates_.end(), date) -
                                    dates_.begin());
  }
  void assign(std::size_t pos, std::size_t t) {
    owner_[pos] = t;
    free_right_.close(pos);
    free_left_.close(dates_.size() - 1 - pos);
  }

  std::vector<std::int32_t> dates_;
  std::vector<std::size_t> owner_;
  OpenPositions free_right_, free_left_, unvisited_;
};

// Matches, by amount and date, the transactions `wanted` picks to the free entries
// `usable` picks.
template <typename Wanted, typename Usable>
void match_by_amount(const std::vector<StatementTransaction>& txns,
                     const std::vector<RegisterEntry>& entries, Wanted wanted, Usable usable,
                     std::vector<bool>* taken, std::vector<StatementMatch>* matches) {
  std::vector<std::size_t> ts, es;
  for (std::size_t i = 0; i < txns.size(); ++i) {
    if ((*matches)[i].kind == MatchKind::kStatementOnly && wanted(txns[i])) ts.push_back(i);
  }
  // The entries' amounts and dates, read from their records once.
  std::vector<std::int64_t> entry_cents(entries.size());
  std::vector<std::int32_t> entry_dates(entries.size());
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if ((*taken)[e] || entries[e].date() == 0 || !usable(entries[e])) continue;
    es.push_back(e);
    entry_cents[e] = entries[e].signed_cents();
    entry_dates[e] = entries[e].date();
  }
  // By amount; the transactions then in statement order, the entries by date and
  // register order.
  std::stable_sort(ts.begin(), ts.end(),
                   [&](std::size_t a, std::size_t b) { return txns[a].cents < txns[b].cents; });
  std::stable_sort(es.begin(), es.end(), [&](std::size_t a, std::size_t b) {
    const std::int64_t ca = entry_cents[a], cb = entry_cents[b];
    return ca != cb ? ca < cb : entry_dates[a] < entry_dates[b];
  });
  std::vector<std::int32_t> txn_dates(ts.size());
  for (std::size_t k = 0; k < ts.size(); ++k) txn_dates[k] = txns[ts[k]].date;
  std::size_t tb = 0, eb = 0;
  while (tb < ts.size()) {
    const std::int64_t cents = txns[ts[tb]].cents;
    std::size_t te = tb;
    while (te < ts.size() && txns[ts[te]].cents == cents) ++te;
    while (eb < es.size() && entry_cents[es[eb]] < cents) ++eb;
    std::size_t ee = eb;
    while (ee < es.size() && entry_cents[es[ee]] == cents) ++ee;
    if (ee > eb) {
      std::vector<std::int32_t> dates;
      for (std::size_t k = eb; k < ee; ++k) dates.push_back(entry_dates[es[k]]);
      WindowMatcher matcher(std::move(dates));
      std::vector<std::size_t> left;
      for (std::size_t k = tb; k < te; ++k) {
        if (!matcher.take_nearest(k, txn_dates[k])) left.push_back(k);
      }
      for (std::size_t k : left) matcher.take_by_moving(k, txn_dates);
      for (std::size_t pos = 0; pos < ee - eb; ++pos) {
        const std::size_t k = matcher.owners()[pos];
        if (k == WindowMatcher::kNone) continue;
        StatementMatch& m = (*matches)[ts[k]];
        m.kind = MatchKind::kMatched;
        m.entry = es[eb + pos];
        (*taken)[es[eb + pos]] = true;
      }
    }
    tb = te;
    eb = ee;
  }
}

bool by_check_number(const StatementTransaction& t) { return t.check_number > 0 && t.cents < 0; }

}  // namespace

MatchResult match_statement(const Statement& statement, const std::vector<RegisterEntry>& entries) {
  MatchResult result;
  const std::vector<StatementTransaction>& txns = statement.transactions;
  result.matches.resize(txns.size());
  std::vector<bool> taken(entries.size(), false);
  std::unordered_map<std::int32_t, std::size_t> by_check;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (entries[e].check_number() != 0) by_check.emplace(entries[e].check_number(), e);
  }
  // Checks by their number first.
  std::unordered_set<std::int32_t> seen_checks;
  for (std::size_t i = 0; i < txns.size(); ++i) {
    StatementMatch& m = result.matches[i];
    m.transaction = i;
    const StatementTransaction& t = txns[i];
    if (t.cents == 0) {
      m.kind = MatchKind::kZero;
      continue;
    }
    if (!by_check_number(t)) continue;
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
  // Then everything else by amount and date: a check entry only to what the bank calls
  // a check, the other entries to any transaction.
  match_by_amount(
      txns, entries, [](const StatementTransaction& t) { return !by_check_number(t); },
      [](const RegisterEntry& e) { return e.type() != app::kCheck; }, &taken, &result.matches);
  match_by_amount(
      txns, entries,
      [](const StatementTransaction& t) {
        return !by_check_number(t) && t.kind == BankKind::kCheck;
      },
      [](const RegisterEntry& e) { return e.type() == app::kCheck; }, &taken, &result.matches);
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
