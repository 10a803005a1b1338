#pragma once
// The column ruler and the mark rows that the layout editor and the alignment guide
// show over the check columns.

#include <string>

namespace tw::app {

// The column ruler for check columns 1 to width: the numbers 1, 5, 10, 15, ... each
// ending in its own column, a small dot (0xF9) in every other column.
std::string column_ruler(int width);

// A row of `mark` in check columns 1, 5, 10, 15, ... up to width, blanks elsewhere.
std::string column_marks(int width, char mark);

}  // namespace tw::app
