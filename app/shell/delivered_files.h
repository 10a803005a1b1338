#pragma once
// The files delivered with the program (the check layout CHK_FORM.DAT and the print
// fields CHK_NAME.DAT, each with its key file) lie in the program's share directory, or
// beside the program in the build (platform/program_files.h). A start in a directory that
// does not hold them yet copies them into the current directory, as installing from the
// distribution disk would.

#include <string>

#include "platform/drives.h"

namespace tw::app {

// The first of the program's file directories that holds the delivered files ("" when
// none does).
std::string delivered_files_directory();

// Copies each delivered file set whose data file is missing from the current directory
// out of host directory `from`. A set that is not there to copy is left alone: the
// procedures that need it report the missing file when they open it.
// Returns false when a copy failed (it is then removed again, so that no half file is
// left behind).
bool install_delivered_files(Drives& drives, const std::string& from);

}  // namespace tw::app
