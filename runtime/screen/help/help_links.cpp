/*
 * Works out where the cursor keys lead from each link of a help window. help_link_neighbours fills
 * a table with one entry per link, in the same order as the links, by running pick with different
 * filters and rankings. help_link_move then looks up a key press in that table, so the table must
 * be built anew when the links change. Links are named by their index throughout, and -1 means no
 * neighbour.
 */
#include "runtime/screen/help/help_links.h"

#include <cstdlib>

namespace tw {

int HelpNeighbours::in(HelpDirection d) const {
  switch (d) {
    case HelpDirection::kUp:
      return up;
    case HelpDirection::kDown:
      return down;
    case HelpDirection::kLeft:
      return left;
    case HelpDirection::kRight:
      return right;
  }
  return -1;
}

// Differences of either sign give the same result, since the masking and the cut to 16 bits cancel
// out in the squares. One row counts as 80 / 25 = 3 columns, so a link one row and 4 columns away
// is at 9 + 16 = 25. On a 25 by 80 screen the largest value is 76 * 76 + 79 * 79 = 12,017, so the
// 16-bit result does not wrap there.
std::uint16_t help_link_distance(int r, int k, int rp, int kp) {
  std::uint16_t scaled = static_cast<std::uint16_t>(((r - rp) & 0x7FFF) * 80);
  std::int32_t a = static_cast<std::int16_t>(scaled) / 25;
  std::uint32_t b = static_cast<std::uint32_t>((k - kp) & 0x7FFF);
  std::uint32_t sum = static_cast<std::uint32_t>(a * a) + b * b;
  return static_cast<std::uint16_t>(sum);
}

namespace {

// Ends are inclusive: a link at column 10 with length 5 covers 10 to 14, so it overlaps one
// starting at 14 but not one starting at 15. The third test is needed when p lies wholly within s,
// because then neither end of s falls inside p.
bool overlaps(const HelpLinkPlace& s, const HelpLinkPlace& p) {
  int s_first = s.column;
  int s_last = s.column + s.length - 1;
  int p_first = p.column;
  int p_last = p.column + p.length - 1;
  bool holds_first = p_first <= s_first && s_first <= p_last;
  bool holds_last = p_first <= s_last && s_last <= p_last;
  bool inside = s_first <= p_first && p_last <= s_last;
  return holds_first || holds_last || inside;
}

// Picks, among the links accepted by `take`, the one that `better` ranks first;
// -1 when none is accepted. Ties keep the link earlier in file order.
template <typename Take, typename Better>
int pick(std::span<const HelpLinkPlace> links, int s, Take take, Better better) {
  int best = -1;
  for (int p = 0; p < static_cast<int>(links.size()); ++p) {
    if (p == s || !take(links[p])) continue;
    // The ranking must be strict, returning false for equal links; otherwise a later link would
    // replace an earlier one on a tie.
    if (best < 0 || better(links[p], links[best])) best = p;
  }
  return best;
}

}  // namespace

// Each stage runs only while the direction is still -1, so the order of the stages is their
// priority. With two or more links, left and right always end up set, while up and down can stay
// -1.
std::vector<HelpNeighbours> help_link_neighbours(std::span<const HelpLinkPlace> links) {
  std::vector<HelpNeighbours> result(links.size());
  for (int s = 0; s < static_cast<int>(links.size()); ++s) {
    const HelpLinkPlace& me = links[s];
    HelpNeighbours& n = result[s];
    auto same_row = [&](const HelpLinkPlace& p) { return p.row == me.row; };
    auto col_distance = [&](const HelpLinkPlace& p) { return std::abs(p.column - me.column); };
    auto distance = [&](const HelpLinkPlace& p) {
      return help_link_distance(me.row, me.column, p.row, p.column);
    };
    auto nearer = [&](const HelpLinkPlace& a, const HelpLinkPlace& b) {
      return distance(a) < distance(b);
    };

    // Right and left along the row, wrapping to the far end of the row.
    n.right = pick(
        links, s, [&](const HelpLinkPlace& p) { return same_row(p) && p.column > me.column; },
        [](const HelpLinkPlace& a, const HelpLinkPlace& b) { return a.column < b.column; });
    // Nothing lies to the right, so the leftmost other link of the row is taken: with links at
    // columns 5, 20 and 40, right from 40 leads to 5.
    if (n.right < 0) {
      n.right = pick(links, s, same_row, [](const HelpLinkPlace& a, const HelpLinkPlace& b) {
        return a.column < b.column;
      });
    }
    n.left = pick(
        links, s, [&](const HelpLinkPlace& p) { return same_row(p) && p.column < me.column; },
        [](const HelpLinkPlace& a, const HelpLinkPlace& b) { return a.column > b.column; });
    if (n.left < 0) {
      n.left = pick(links, s, same_row, [](const HelpLinkPlace& a, const HelpLinkPlace& b) {
        return a.column > b.column;
      });
    }

    // Up and down among overlapping links. `row_first` ranks rows; on a tie of rows the
    // smaller column distance wins, then the preferred side of s.
    auto vertical = [&](auto row_first, bool prefer_left) {
      return [&, row_first, prefer_left](const HelpLinkPlace& a, const HelpLinkPlace& b) {
        if (a.row != b.row) return row_first(a.row, b.row);
        if (col_distance(a) != col_distance(b)) return col_distance(a) < col_distance(b);
        // This matters when both links are equally far away in columns. With s at column 20 and
        // candidates at 15 and 25 on one row, up takes 15 and down takes 25.
        bool a_side = prefer_left ? a.column < me.column : a.column > me.column;
        bool b_side = prefer_left ? b.column < me.column : b.column > me.column;
        return a_side && !b_side;
      };
    };
    auto higher = [](int a, int b) { return a < b; };
    auto lower = [](int a, int b) { return a > b; };
    auto above = [&](const HelpLinkPlace& p) { return p.row < me.row; };
    auto below = [&](const HelpLinkPlace& p) { return p.row > me.row; };
    auto overlap_above = [&](const HelpLinkPlace& p) { return above(p) && overlaps(me, p); };
    auto overlap_below = [&](const HelpLinkPlace& p) { return below(p) && overlaps(me, p); };

    // Ranking the largest row first serves both calls: above s it is the nearest row, below s the
    // farthest. With overlapping links on rows 2, 4, 6 and 9, up from 6 leads to 4, and up from 2
    // wraps to 9.
    n.up = pick(links, s, overlap_above, vertical(lower, true));
    if (n.up < 0) n.up = pick(links, s, overlap_below, vertical(lower, true));
    n.down = pick(links, s, overlap_below, vertical(higher, false));
    if (n.down < 0) n.down = pick(links, s, overlap_above, vertical(higher, false));

    // Fallbacks by distance.
    if (n.up < 0) n.up = pick(links, s, above, nearer);
    if (n.down < 0) n.down = pick(links, s, below, nearer);
    auto anywhere = [](const HelpLinkPlace&) { return true; };
    if (n.left < 0) {
      n.left = pick(
          links, s, [&](const HelpLinkPlace& p) { return p.column < me.column; }, nearer);
    }
    if (n.left < 0) n.left = pick(links, s, anywhere, nearer);
    if (n.right < 0) {
      n.right = pick(
          links, s, [&](const HelpLinkPlace& p) { return p.column > me.column; }, nearer);
    }
    if (n.right < 0) n.right = pick(links, s, anywhere, nearer);
  }
  return result;
}

// If up has no neighbour, the down neighbours are followed to the end of their chain, and likewise
// for the other directions. With no neighbour that way either, current is returned.
int help_link_move(std::span<const HelpNeighbours> neighbours, int current, HelpDirection d) {
  int next = neighbours[current].in(d);
  if (next >= 0) return next;
  HelpDirection back = d == HelpDirection::kUp     ? HelpDirection::kDown
                       : d == HelpDirection::kDown ? HelpDirection::kUp
                       : d == HelpDirection::kLeft ? HelpDirection::kRight
                                                   : HelpDirection::kLeft;
  std::vector<bool> seen(neighbours.size(), false);
  // Neighbours can wrap, so a chain may loop. Marking visited links ends the walk after at most
  // one visit per link: down steps 0 to 1, 1 to 2 and 2 to 1 stop at 2.
  seen[current] = true;
  int at = current;
  for (;;) {
    int step = neighbours[at].in(back);
    if (step < 0 || seen[step]) return at;
    seen[step] = true;
    at = step;
  }
}

}  // namespace tw
