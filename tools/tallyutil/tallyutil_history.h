#pragma once
// tallyutil history, undo, backups and restore: a register's change journal and its
// backups from the shell.

#include <ostream>

#include "tools/tallyutil/tallyutil_options.h"

namespace tw::tallyutil {

// history FILE.REG [--last N]: the changes of the register, newest first, one line each.
int history_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);
// undo FILE.REG [N]: reverts the newest N changes (1) as one new change.
int undo_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);
// backups FILE.REG: the register's backups, oldest first, with entries and balance.
int backups_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);
// restore FILE.REG [NAME]: puts back the newest (or the named) backup as one change.
int restore_command(const ParsedOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tw::tallyutil
