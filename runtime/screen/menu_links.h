#pragma once
// The neighbour links of a menu's entries, computed once when the screen opens so that
// a cursor key in a menu costs one lookup.

#include <vector>

namespace tw {

// An entry's place: display row, first column and length.
struct MenuEntryPlace {
  int row = 0;
  int col = 0;
  int length = 0;
};

// The entry reached in each direction (index into the places), -1 for none.
struct MenuLinks {
  int up = -1, down = -1, left = -1, right = -1;
};

// For each entry: the nearest entry on its row to the left and to the right (the right
// link of the rightmost entry is the leftmost of its row and the reverse); the nearest
// entry above and below among those whose columns overlap it (at equal row distance
// the nearer first column wins, then going up the one further left and going down the
// one further right). With wrap, an overlapping entry on the other side counts when
// none lies on the proper side, the farthest winning. A direction still without an
// entry takes the entry with the smallest weighted distance
// ((row difference x 80 / 25)^2 + (first column difference)^2) on that side; left and
// right fall back to the overall nearest entry.
std::vector<MenuLinks> build_menu_links(const std::vector<MenuEntryPlace>& places, bool wrap);

}  // namespace tw
