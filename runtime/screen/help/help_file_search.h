#pragma once
// Finding and opening the help file for reading.
//
// The search: the name as set (a DOS path through the drives); when that fails and the
// name has a drive or directory, its bare name in the current directory; then the bare
// name in each directory of the search path in order (host directories, separated by
// ':'); then in the further host directories given (the program's share directory,
// where an install puts the help file, and the program's own directory, where the build
// puts it: program_files.h). The first file that opens for reading is used. Host
// directories are only read: a file is opened read-only and only when it is a regular
// file; names there are matched without regard to case, as on the drives.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "runtime/screen/help/help_file.h"

namespace tw {

// The places searched after the drives.
struct HelpSearchPlaces {
  std::string path;                    // the PATH value: host directories separated by ':'
  std::vector<std::string> more_dirs;  // searched after the path
};

// The places the running program searches: PATH from the environment, then the
// program's share directory and its own directory.
HelpSearchPlaces default_help_search_places();

// The bare name and extension of a DOS path ("C:\HELP\TALLYWK.HLP" -> "TALLYWK.HLP").
std::string help_bare_name(std::string_view dos_name);

// Searches for the help file as described above. Returns the opened file, or nullptr
// when no place holds a file that opens for reading. drives may be null (only the host
// directories are searched then).
std::unique_ptr<HelpSource> open_help_file(Drives* drives, std::string_view dos_name,
                                           const HelpSearchPlaces& places);

// Opens a host file read-only. Returns nullptr when it does not exist, is not a regular
// file or cannot be opened.
std::unique_ptr<HelpSource> open_host_help_file(const std::string& host_path);

}  // namespace tw
