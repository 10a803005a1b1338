#pragma once
// The register's history in the program: the change journal kept for every change the
// program makes to the current register, the backups before changes, and the Undo last
// change window (Ctrl+Z on the register screen).

#include <set>
#include <string>

#include "app/ledger/change_journal.h"
#include "app/ledger/journal_observer.h"
#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

// Kept for the whole run: the journal's observer (set on REG) and the registers
// backed up in this run.
struct RegisterHistoryLocals {
  explicit RegisterHistoryLocals(Tallywick& t);
  ~RegisterHistoryLocals();

  Tallywick& t;
  JournalObserver journal;
  std::set<std::string> backed_up;  // registers backed up in this run (host paths)
  std::set<std::string> agreed;     // registers changed without a backup, as agreed
  // The Undo last change window.
  Window window;
  ElementId summary, detail, keys;
  String<50> MESSAGE;
};

// Before a change of the current register: a backup of it as it stands, when none
// was taken in this run yet or the change is one of many entries. A backup that cannot
// be written is said once (per register and run) and the user chooses: true when the
// change may go on.
bool back_up_before_change(RegisterHistoryLocals& h, bool many_entries);

// Opens the Undo last change window with the change's summary and a detail line. With
// no message it asks: "Enter to undo, Esc to keep", and returns true for Enter. With a
// message (on its message line) it only tells, and any key leaves (false).
bool show_undo_window(RegisterHistoryLocals& h, const std::string& summary,
                      const std::string& detail, const std::string& message);

// The journal of the current register as it is now (empty when it has none).
JournalContents current_journal(RegisterHistoryLocals& h);

// The register's full DOS path ("" when it has no name).
std::string current_register_path(Tallywick& t);

}  // namespace tw::app
