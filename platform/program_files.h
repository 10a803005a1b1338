#pragma once
// Where the files delivered with the program (the help file, the check layout and the
// print fields) are found on the host: the program's own share directory, which lies
// beside its bin directory as an install puts it (PREFIX/bin/tallywick and
// PREFIX/share/tallywick), so that any prefix works; then the directory that holds the
// program itself, where the build puts them.

#include <string>
#include <vector>

namespace tw {

// The share directory relative to the directory that holds the program.
inline constexpr const char* kShareFromProgram = "../share/tallywick";

// The directory that holds the running program ("" when it cannot be found).
std::string program_directory();

// The host directories that may hold the delivered files, in search order: the share
// directory, then the program's directory. Empty when the program cannot be found.
std::vector<std::string> program_file_directories();

// The same for a program that lies in host directory dir.
std::vector<std::string> program_file_directories(const std::string& dir);

}  // namespace tw
