/*
 * Finds the running program through the Linux /proc/self/exe link and derives the search
 * directories from its path; a failed lookup travels as an empty string and ends as an empty list.
 */
#include "platform/program_files.h"

#include <unistd.h>

#include <array>
#include <filesystem>

namespace tw {

std::string program_directory() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  // readlink adds no terminator, so the string below is built from n.
  if (n <= 0) return {};
  const std::string exe(path.data(), static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::vector<std::string> program_file_directories(const std::string& dir) {
  if (dir.empty()) return {};
  // Works on the text alone, so the directory need not exist.
  const std::string share = (std::filesystem::path(dir) / kShareFromProgram).lexically_normal();
  return {share, dir};
}

std::vector<std::string> program_file_directories() {
  return program_file_directories(program_directory());
}

}  // namespace tw
