/*
 * Copies the delivered file sets into the current directory where their data files are missing.
 * delivered_files_directory finds a host directory to copy from; install_delivered_files reads
 * both files of a set into memory before it writes either, so an unreadable source leaves nothing
 * half installed.
 */
#include "app/shell/delivered_files.h"

#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/program_files.h"

namespace tw::app {
namespace {

struct FileSet {
  const char* data;
  const char* key;
};
constexpr std::array<FileSet, 2> kDelivered = {
    {{"CHK_FORM.DAT", "CHK_FORM.K01"}, {"CHK_NAME.DAT", "CHK_NAME.K01"}}};

bool read_host_file(const std::string& path, std::vector<char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool dos_file_exists(Drives& drives, const char* name) {
  DosHandle handle = 0;
  if (drives.open(name, OpenMode::kRead, &handle) != 0) return false;
  drives.close(handle);
  return true;
}

// Writes the whole file; a failure (a full disk is a short write) removes it again.
bool write_dos_file(Drives& drives, const char* name, const std::vector<char>& bytes) {
  DosHandle handle = 0;
  if (drives.create(name, &handle) != 0) return false;
  std::size_t done = 0;
  bool ok = drives.write(handle, bytes.data(), bytes.size(), &done) == 0 && done == bytes.size();
  // Each call stands to the left of "&& ok", so that commit and close run even after a failed
  // write and the handle is closed before the removal.
  ok = drives.commit(handle) == 0 && ok;
  ok = drives.close(handle) == 0 && ok;
  if (!ok) drives.remove(name);
  return ok;
}

}  // namespace

std::string delivered_files_directory() {
  for (const std::string& dir : program_file_directories()) {
    // Only the first set's data file is looked for; it stands for the whole delivery.
    if (::access((dir + "/" + kDelivered[0].data).c_str(), R_OK) == 0) return dir;
  }
  return {};
}

bool install_delivered_files(Drives& drives, const std::string& from) {
  if (from.empty()) return true;
  for (const FileSet& set : kDelivered) {
    if (dos_file_exists(drives, set.data)) continue;
    std::vector<char> data, key;
    if (!read_host_file(from + "/" + set.data, &data) ||
        !read_host_file(from + "/" + set.key, &key)) {
      continue;
    }
    // The key file first, so that a data file is never there without its key.
    if (!write_dos_file(drives, set.key, key)) return false;
    if (!write_dos_file(drives, set.data, data)) {
      // Without its data file the set counts as missing, so the next start tries the copy again.
      drives.remove(set.key);
      return false;
    }
  }
  return true;
}

}  // namespace tw::app
