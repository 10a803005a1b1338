/*
 * Builds both strings from one test of which columns count, so the ruler's numbers and the marks
 * fall in the same columns.
 */
#include "app/printing/check_ruler.h"

namespace tw::app {
namespace {

// The numbered columns: 1, then every fifth.
bool numbered(int column) { return column == 1 || column % 5 == 0; }

}  // namespace

std::string column_ruler(int width) {
  std::string ruler(static_cast<std::size_t>(width), '\xF9');
  for (int column = 1; column <= width; ++column) {
    if (!numbered(column)) continue;
    const std::string number = std::to_string(column);
    // The last digit stands in the numbered column: 15 replaces offsets 13 and 14, which are
    // columns 14 and 15.
    ruler.replace(static_cast<std::size_t>(column) - number.size(), number.size(), number);
  }
  return ruler;
}

std::string column_marks(int width, char mark) {
  std::string marks(static_cast<std::size_t>(width), ' ');
  for (int column = 1; column <= width; ++column) {
    if (numbered(column)) marks[static_cast<std::size_t>(column) - 1] = mark;
  }
  return marks;
}

}  // namespace tw::app
