/*
 * Works out, for each menu entry, which entry the four cursor directions lead to. Every link comes
 * from pick, a linear search given a filter and a ranking, and build_menu_links runs it in stages:
 * exact rules first, then wrapping, then weighted distance. A later stage runs only while the link
 * is still -1, so the order of the stages is the order of preference. Links depend on the places
 * alone and not on other links, so entries can be handled in any order.
 */
#include "runtime/screen/menu_links.h"

#include <cstdlib>
#include <functional>

namespace tw {
namespace {

// Both ends are inclusive, hence the - 1: column 2 with length 5 covers 2 to 6, which meets an
// entry starting at 6 but not one starting at 7.
bool overlaps(const MenuEntryPlace& a, const MenuEntryPlace& b) {
  const int a_last = a.col + a.length - 1, b_last = b.col + b.length - 1;
  return a.col <= b_last && b.col <= a_last;
}

// The product comes before the division, so 10 rows give 800 / 25 = 32 and 1 row gives 80 / 25 =
// 3. Squaring removes the sign, which makes the result the same in both directions.
int weighted_distance(const MenuEntryPlace& a, const MenuEntryPlace& b) {
  const int rows = (a.row - b.row) * 80 / 25;  // truncated toward zero
  const int cols = a.col - b.col;
  return rows * rows + cols * cols;
}

// The candidate that `better` ranks first among those `eligible` admits, or -1.
int pick(const std::vector<MenuEntryPlace>& p, int self, const std::function<bool(int)>& eligible,
         const std::function<bool(int, int)>& better) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(p.size()); ++i) {
    if (i == self || !eligible(i)) continue;
    // `better` is never called with -1. It has to be a strict comparison: on a tie the earlier
    // index then stays.
    if (best < 0 || better(i, best)) best = i;
  }
  return best;
}

}  // namespace

std::vector<MenuLinks> build_menu_links(const std::vector<MenuEntryPlace>& p, bool wrap) {
  std::vector<MenuLinks> links(p.size());
  for (int s = 0; s < static_cast<int>(p.size()); ++s) {
    const MenuEntryPlace& e = p[static_cast<std::size_t>(s)];
    const auto at = [&](int i) -> const MenuEntryPlace& { return p[static_cast<std::size_t>(i)]; };
    const auto nearer_weighted = [&](int a, int b) {
      return weighted_distance(e, at(a)) < weighted_distance(e, at(b));
    };
    const auto col_dist = [&](int i) { return std::abs(at(i).col - e.col); };
    // The reference stays valid because `links` has its full size from the start.
    MenuLinks& l = links[static_cast<std::size_t>(s)];

    // Along the row.
    const auto same_row = [&](int i) { return at(i).row == e.row; };
    l.right = pick(
        p, s, [&](int i) { return same_row(i) && at(i).col > e.col; },
        [&](int a, int b) { return at(a).col < at(b).col; });
    // Going round within the row does not depend on `wrap`. The leftmost entry is taken, as when
    // Right on C in A B C leads to A.
    if (l.right < 0) {
      l.right = pick(
          p, s, [&](int i) { return same_row(i) && at(i).col < e.col; },
          [&](int a, int b) { return at(a).col < at(b).col; });
    }
    l.left = pick(
        p, s, [&](int i) { return same_row(i) && at(i).col < e.col; },
        [&](int a, int b) { return at(a).col > at(b).col; });
    if (l.left < 0) {
      l.left = pick(
          p, s, [&](int i) { return same_row(i) && at(i).col > e.col; },
          [&](int a, int b) { return at(a).col > at(b).col; });
    }

    // Up and down among the overlapping entries.
    // Going up the larger row wins (the nearest above, or with wrap the bottom-most
    // below); going down the smaller row.
    const auto up_better = [&](int a, int b) {
      if (at(a).row != at(b).row) return at(a).row > at(b).row;
      if (col_dist(a) != col_dist(b)) return col_dist(a) < col_dist(b);
      return at(a).col < at(b).col;
    };
    const auto down_better = [&](int a, int b) {
      if (at(a).row != at(b).row) return at(a).row < at(b).row;
      if (col_dist(a) != col_dist(b)) return col_dist(a) < col_dist(b);
      return at(a).col > at(b).col;
    };
    l.up = pick(
        p, s, [&](int i) { return at(i).row < e.row && overlaps(e, at(i)); }, up_better);
    if (l.up < 0 && wrap) {
      // From the top row Up reaches the bottom-most overlapping entry.
      l.up = pick(
          p, s, [&](int i) { return at(i).row > e.row && overlaps(e, at(i)); }, up_better);
    }
    l.down = pick(
        p, s, [&](int i) { return at(i).row > e.row && overlaps(e, at(i)); }, down_better);
    if (l.down < 0 && wrap) {
      // From the bottom row Down reaches the top-most overlapping entry.
      l.down = pick(
          p, s, [&](int i) { return at(i).row < e.row && overlaps(e, at(i)); }, down_better);
    }

    // The weighted distance where a direction has nothing yet.
    if (l.up < 0)
      l.up = pick(
          p, s, [&](int i) { return at(i).row < e.row; }, nearer_weighted);
    if (l.down < 0)
      l.down = pick(
          p, s, [&](int i) { return at(i).row > e.row; }, nearer_weighted);
    if (l.left < 0)
      l.left = pick(
          p, s, [&](int i) { return at(i).col < e.col; }, nearer_weighted);
    if (l.right < 0)
      l.right = pick(
          p, s, [&](int i) { return at(i).col > e.col; }, nearer_weighted);
    // With any entry admitted, Left and Right stay -1 only in a menu of one entry.
    if (l.left < 0)
      l.left = pick(
          p, s, [](int) { return true; }, nearer_weighted);
    if (l.right < 0)
      l.right = pick(
          p, s, [](int) { return true; }, nearer_weighted);
  }
  return links;
}

}  // namespace tw
