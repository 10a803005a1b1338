#pragma once
// Moving between the links of a help window with the cursor keys: each link's
// neighbour in the four directions, worked out once per topic display.

#include <cstdint>
#include <span>
#include <vector>

namespace tw {

// Where a link's text stands on the screen.
struct HelpLinkPlace {
  int row = 0;
  int column = 0;
  int length = 0;
};

enum class HelpDirection : std::uint8_t { kUp, kDown, kLeft, kRight };

// Index of the neighbour link in each direction; -1 for none.
struct HelpNeighbours {
  int up = -1;
  int down = -1;
  int left = -1;
  int right = -1;
  int in(HelpDirection d) const;
};

// The distance of link p (row rp, column kp) from link s (row r, column k) used when no
// neighbour is found otherwise: A*A + B*B kept to 16 bits, where A is the row difference
// masked to 15 bits, times 80 kept to 16 bits, divided by 25 as a signed 16-bit value,
// and B the column difference masked to 15 bits.
std::uint16_t help_link_distance(int r, int k, int rp, int kp);

// The neighbours of every link:
// - Right/Left: on the same row the nearest link to the right (left); with none there,
//   the leftmost (rightmost) other link of that row.
// - Up/Down: among links whose column span overlaps that of s, the nearest row above
//   (below); ties go to the smaller column distance, then to a link left (Up) or right
//   (Down) of s; with none above (below) the farthest overlapping link the other way.
// - Still none: the link strictly in that direction with the smallest distance; Left
//   and Right then the link with the smallest distance overall.
// Remaining ties go to the link first in file order.
std::vector<HelpNeighbours> help_link_neighbours(std::span<const HelpLinkPlace> links);

// The link a cursor key moves to from current: the neighbour in that direction, or
// with none, the last link reached by following neighbours in the opposite direction
// until they end (or come round again). Returns current when it cannot move.
// REQUIRES: 0 <= current < neighbours.size().
int help_link_move(std::span<const HelpNeighbours> neighbours, int current, HelpDirection d);

}  // namespace tw
