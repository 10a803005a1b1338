#pragma once
// CHECKBOOK: the register screen. Every entry of the current register in date order
// with its running balance, six entries of two rows at a time, and the keys that add,
// change, delete and mark entries, reconcile, print, mark or clear a range and choose
// another register.

#include <cstdint>

#include "app/register/find_window.h"
#include "app/register/reconcile_window.h"
#include "app/register/register_table.h"
#include "app/shell/frame_texts.h"
#include "runtime/core/variables.h"
#include "runtime/screen/screen_builder.h"

namespace tw::app {

class Tallywick;
struct RegisterHistoryLocals;

// The screen, the table and the browse state; kept from one call to the next.
struct CheckbookLocals {
  CheckbookLocals();
  static constexpr int kPageRows = 6;  // entries on a page

  FrameTexts frame{80};
  Screen screen;
  ElementId file_name;  // CHK:FILE_NAME
  FieldId escape_position;
  FieldId list;

  RegisterTable table;
  ReconcileWindow reconcile;
  FindWindow find;
  RegisterHistoryLocals* history = nullptr;  // the journal, backups and Undo window

  // Browse state.
  std::int32_t first = 1;         // the table position shown in the page's first row
  Long bar_row;                   // the row of the bar (1 to 6): the list's index variable
  std::int32_t last_fetched = 0;  // record number of the entry last fetched from the table
  bool build_when_reached = true;
  bool show_last_page = false;
};

void CHECKBOOK(Tallywick& t, CheckbookLocals& c);

}  // namespace tw::app
