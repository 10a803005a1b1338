// Point lists: a highlight bar moved over the instances of a repeat, for browsing
// lists. The program learns from last_key why the list was left.

#include "runtime/core/key_codes.h"
#include "runtime/screen/screen_engine.h"

namespace tw {
namespace {

enum class Move { kTo, kForwards, kBackwards };

// n is the target of a kTo move. For the two moves that leave the list, run_point_list reads only
// the move.
struct Step {
  Move move = Move::kTo;
  int n = 1;
};

// One move of the bar from instance n (1-based) of an R x C grid, instances running
// down the columns.
Step step(int n, std::uint16_t key, int rows, int cols, bool wrap) {
  const int total = rows * cols;
  // Both count from 0: with 3 rows, instance 5 has r = 1 and c = 1.
  const int r = (n - 1) % rows, c = (n - 1) / rows;
  switch (key) {
    case kKeyDown:
      if (r < rows - 1) return {Move::kTo, n + 1};
      return wrap ? Step{Move::kTo, n - r} : Step{Move::kForwards, n};
    case kKeyUp:
      if (r > 0) return {Move::kTo, n - 1};
      // Up at the top of a column leaves forwards, not backwards. With wrap it goes to the bottom
      // of the same column, with 3 rows from 4 to 6.
      return wrap ? Step{Move::kTo, n + rows - 1} : Step{Move::kForwards, n};
    case kKeyRight:
      return {Move::kTo, c < cols - 1 ? n + rows : r + 1};
    case kKeyLeft:
      // From the first column to the same row of the last: in a 3 x 2 grid, 1 goes to (2 - 1) * 3
      // + 0 + 1 = 4.
      return {Move::kTo, c > 0 ? n - rows : (cols - 1) * rows + r + 1};
    case kKeyTab:
      if (n < total) return {Move::kTo, n + 1};
      return wrap ? Step{Move::kTo, 1} : Step{Move::kForwards, n};
    case kKeyShiftTab:
      if (n > 1) return {Move::kTo, n - 1};
      return wrap ? Step{Move::kTo, total} : Step{Move::kBackwards, n};
    default:
      return {Move::kTo, n};
  }
}

bool leaves_with_choice(std::uint16_t key) {
  switch (key) {
    case kKeyEnter:
    case kKeyBackspace:
    case kKeyPgUp:
    case kKeyPgDn:
    case kKeyIns:
    case kKeyDel:
    case kKeyCtrlPgUp:
    case kKeyCtrlPgDn:
      return true;
    default:
      return key >= 32 && key <= 126;
  }
}

}  // namespace

ScreenEngine::Leave ScreenEngine::run_point_list(OpenScreen& s, FieldState& f, bool& left_at_once) {
  const Element& e = s.screen->elements[static_cast<std::size_t>(f.element)];
  const std::size_t ei = static_cast<std::size_t>(f.element);
  const Element* rep = repeat_of(s, e);
  const int rows = rep ? std::max<int>(1, rep->rows) : 1;
  const int cols = rep ? std::max<int>(1, rep->cols) : 1;
  const int total = rows * cols;
  // The repeat's own index comes first; without one, the element's variable holds the instance
  // number.
  const ValueRef index = rep && rep->index.data ? rep->index : e.variable;
  const bool wrap = (e.flags & kFieldWrap) != 0;
  const int bar_h = std::max<int>(1, e.height), bar_w = std::max<int>(1, e.width);
  // Emptiness is judged from the screen area, so the list's text must be displayed before the
  // field runs.
  const auto empty = [&](int n) {
    const auto [r, c] = position(s, e, n);
    return area_blank(r, c, bar_h, bar_w);
  };
  const auto store = [&](int n) {
    if (index.data) assign_long(index, n);
  };

  int n = index.data ? value_to_long(index) : 1;
  if (n < 1 || n > total) n = 1;
  if (empty(n)) {
    int first = 0;
    for (int k = 1; k <= total && first == 0; ++k) {
      if (!empty(k)) first = k;
    }
    // With nothing to choose the index is left alone, and run_field takes back the entered mark.
    if (first == 0) {
      left_at_once = true;
      return Leave::kForwards;
    }
    n = first;
  }

  while (true) {
    const auto [r, c] = position(s, e, n);
    last_area_ = {r, c, bar_w};
    std::vector<Cell> saved;
    for (int y = r; y < r + bar_h; ++y) {
      for (int x = c; x < c + bar_w; ++x) {
        if (y < 1 || y > 25 || x < 1 || x > 80) continue;
        saved.push_back(console_.at(y - 1, x - 1));
        console_.at(y - 1, x - 1).attr = s.highlight[ei];
      }
    }
    const std::uint16_t key = read_key();
    // The restore skips the same off-screen cells as the save, which keeps k in step with saved.
    // It comes before the key is acted on, so the bar is gone whichever way the list is left.
    std::size_t k = 0;
    for (int y = r; y < r + bar_h; ++y) {
      for (int x = c; x < c + bar_w; ++x) {
        if (y < 1 || y > 25 || x < 1 || x > 80) continue;
        console_.at(y - 1, x - 1) = saved[k++];
      }
    }

    if (leaves_with_choice(key)) {
      store(n);
      // accept_field clears alert_completed_ before the field runs. If it is set by now, the index
      // is stored but last_choice_ keeps its old value.
      if (!alert_completed_) last_choice_ = n;
      return Leave::kForwards;
    }
    // Leaving backwards does not store the position, so the index keeps its earlier value.
    if (key == kKeyEsc) return Leave::kBackwards;
    if (key == kKeyHome || key == kKeyEnd) {
      // To the first (or last) instance; an empty one is passed over the same way.
      const int from = key == kKeyHome ? 1 : total, dir = key == kKeyHome ? 1 : -1;
      for (int m = from; m >= 1 && m <= total; m += dir) {
        if (!empty(m)) {
          n = m;
          break;
        }
      }
      continue;
    }
    if (key != kKeyDown && key != kKeyUp && key != kKeyLeft && key != kKeyRight && key != kKeyTab &&
        key != kKeyShiftTab) {
      beep();
      continue;
    }
    // In a single row step() would make Up and Down leave or stand still, so they run along the
    // row instead.
    std::uint16_t move_key = key;
    if (rows == 1 && (key == kKeyUp || key == kKeyDown))
      move_key = key == kKeyUp ? kKeyShiftTab : kKeyTab;
    int m = n;
    // Walks on over empty instances until it meets a filled one or is back at the start; the guard
    // bounds the walk.
    for (int guard = 0; guard <= 2 * total + 2; ++guard) {
      const Step st = step(m, move_key, rows, cols, wrap);
      if (st.move == Move::kForwards) {
        // m can be an empty instance reached on the way: with 3 of 5 rows filled, Down from 3
        // stores 5.
        store(m);
        return Leave::kForwards;
      }
      if (st.move == Move::kBackwards) return Leave::kBackwards;
      if (st.n == m) {
        // A move that goes nowhere (one row or one column) runs on in order.
        move_key = (move_key == kKeyUp || move_key == kKeyLeft || move_key == kKeyShiftTab)
                       ? kKeyShiftTab
                       : kKeyTab;
        continue;
      }
      m = st.n;
      if (!empty(m) || m == n) break;
    }
    if (!empty(m)) n = m;
  }
}

}  // namespace tw
