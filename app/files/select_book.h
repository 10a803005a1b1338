#pragma once
// SELECT_BOOK: the register selection window. Lists the register files (*.REG) of the
// directory in the Path field, pages through them, chooses one as the current
// register, and hands adding and deleting to UPDATE_REG.

#include "app/shell/globals.h"
#include "app/shell/window.h"
#include "runtime/core/memory_table.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

// One register file of the list.
struct DirectoryEntry {
  String<13> NAME;  // blank-padded
  Long DATE;        // day number of the last change
  Long TIME;        // time value of the last change
  Long SIZE;        // bytes
};

struct SelectBookLocals {
  static constexpr int kPageHeight = 9;
  static constexpr int kListWidth = 45;

  explicit SelectBookLocals(Globals& g);
  Window window;  // its message line shows message_text, normally the current register
  FieldId first_position;
  FieldId path_field;  // REGISTER_PATH
  FieldId list;        // the point list over the page's rows
  ElementId list_element;
  ElementId name, date, time, size;  // one row of the page, at the bar's row

  DirectoryEntry entry;  // the list's record
  MemoryTable table{group_ref(entry)};
  Group<43> find_buffer;  // the entry buffer of SETDIR and NEXTDIR
  String<60> pattern;
  Long top;      // the entry shown on the page's first row, from 1
  Long bar_row;  // 1-9, the point list's index variable
  Long list_row, list_col;
  String<48> message_text;
  bool empty_directory = false;  // the list stayed empty after an add was offered
  Short saved_request;
};

void SELECT_BOOK(Tallywick& t, SelectBookLocals& l);

}  // namespace tw::app
