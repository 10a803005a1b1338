/*
 * Turns a help file name into an open HelpSource, trying the DOS drives first and host directories
 * after them. open_help_file runs the search; its host part goes through open_in_host_directory
 * down to open_host_help_file, which does the opening and the file type check. Both kinds of
 * source read at absolute offsets and report failure as a short or zero count. A source owns its
 * handle or descriptor and closes it when destroyed. One opened through the drives also keeps a
 * reference to the Drives object, which must outlive it.
 */
#include "runtime/screen/help/help_file_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/program_files.h"

namespace tw {

namespace {

// A help file opened through the DOS drives.
class DriveHelpSource final : public HelpSource {
 public:
  DriveHelpSource(Drives& drives, DosHandle handle) : drives_(drives), handle_(handle) {}
  ~DriveHelpSource() override { drives_.close(handle_); }
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    // The seek reports its position in 32 bits, so a larger offset counts as past the end and
    // reads nothing.
    if (offset > 0xFFFFFFFFu) return 0;
    std::uint32_t position = 0;
    if (drives_.seek(handle_, static_cast<std::int64_t>(offset), SeekFrom::kStart, &position) !=
        0) {
      return 0;
    }
    std::size_t done = 0;
    if (drives_.read(handle_, buffer, size, &done) != 0) return 0;
    return done;
  }
  // Seeking to the end moves the handle's position, which does no harm because read_at seeks to
  // its own offset before reading.
  std::uint64_t size() override {
    std::uint32_t end = 0;
    if (drives_.seek(handle_, 0, SeekFrom::kEnd, &end) != 0) return 0;
    return end;
  }

 private:
  Drives& drives_;
  DosHandle handle_;
};

// A help file opened in a host directory.
class HostHelpSource final : public HelpSource {
 public:
  HostHelpSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~HostHelpSource() override { ::close(fd_); }
  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked, so the loop goes on until the buffer is full. End
    // of file or an error ends it, and the bytes read so far are still returned.
    while (done < size) {
      ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  std::uint64_t size() override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

bool has_directory(std::string_view dos_name) {
  return dos_name.find_first_of(":\\/") != std::string_view::npos;
}

// The name of an entry of host directory dir that matches name without regard to case.
std::string match_in_directory(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    // The first match in directory order wins when several names differ only in case.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::unique_ptr<HelpSource> open_in_host_directory(std::string dir, const std::string& name) {
  // An empty piece of the search path is skipped, not taken as the current directory.
  if (dir.empty()) return nullptr;
  if (dir.back() != '/') dir += '/';
  if (auto file = open_host_help_file(dir + name)) return file;
  std::string match = match_in_directory(dir, name);
  // A match equal to name is the path that has just failed to open, so trying it again would gain
  // nothing.
  if (match.empty() || match == name) return nullptr;
  return open_host_help_file(dir + match);
}

}  // namespace

std::unique_ptr<HelpSource> open_host_help_file(const std::string& host_path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the type check on
  // the open descriptor then refuses it.
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<HostHelpSource>(fd, static_cast<std::uint64_t>(st.st_size));
}

HelpSearchPlaces default_help_search_places() {
  HelpSearchPlaces places;
  if (const char* path = std::getenv("PATH")) places.path = path;
  places.more_dirs = program_file_directories();
  return places;
}

std::string help_bare_name(std::string_view dos_name) {
  std::size_t cut = dos_name.find_last_of(":\\/");
  return std::string(cut == std::string_view::npos ? dos_name : dos_name.substr(cut + 1));
}

std::unique_ptr<HelpSource> open_help_file(Drives* drives, std::string_view dos_name,
                                           const HelpSearchPlaces& places) {
  if (dos_name.empty()) return nullptr;
  std::string bare = help_bare_name(dos_name);
  if (drives != nullptr) {
    DosHandle handle = 0;
    if (drives->open(dos_name, OpenMode::kRead, &handle) == 0) {
      return std::make_unique<DriveHelpSource>(*drives, handle);
    }
    // Without a drive or directory the bare name equals dos_name, which has just failed. A name
    // ending in a separator leaves an empty bare name, and the search then ends after the first
    // attempt.
    if (has_directory(dos_name) && !bare.empty() &&
        drives->open(bare, OpenMode::kRead, &handle) == 0) {
      return std::make_unique<DriveHelpSource>(*drives, handle);
    }
  }
  if (bare.empty()) return nullptr;
  std::size_t start = 0;
  // For "a:b" the pieces start at 0 and 2, and start = 4 ends the loop. An empty path gives one
  // empty piece, which is refused.
  while (start <= places.path.size()) {
    std::size_t end = places.path.find(':', start);
    if (end == std::string::npos) end = places.path.size();
    if (auto file = open_in_host_directory(places.path.substr(start, end - start), bare)) {
      return file;
    }
    start = end + 1;
  }
  for (const std::string& dir : places.more_dirs) {
    if (auto file = open_in_host_directory(dir, bare)) return file;
  }
  return nullptr;
}

}  // namespace tw
