#include "platform/host_drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/dos_error.h"
#include "platform/dos_name.h"

namespace tw {

struct HostDrives::Resolved {
  int drive = 2;
  std::vector<std::string> components;  // upper-case 8.3 names below the root
};

namespace {

// What a host lookup of one DOS path found for its last component.
enum class Found { kExists, kMissing, kBlocked };

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A path component DOS accepts: not empty after cutting to 8.3, no refused character.
// Bytes from 0x80 up are national characters and allowed.
bool valid_component(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 0x7F || std::strchr(" \"*+,/:;<=>?[\\]|", c) != nullptr) return false;
  }
  return true;
}

bool within_root(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The host name in dir whose upper-case form is upper_name: an exact match first, else
// the first in byte order. Empty when there is none.
std::string find_host_name(const std::string& dir, const std::string& upper_name) {
  struct stat st;
  if (lstat((dir + "/" + upper_name).c_str(), &st) == 0) return upper_name;
  std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d.get())) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (dos_upper(name) == upper_name && (best.empty() || name < best)) best = name;
  }
  return best;
}

void dos_time_date(std::time_t t, std::uint16_t* time, std::uint16_t* date) {
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) {
    *time = 0;
    *date = (1 << 5) | 1;  // 1 January 1980, the earliest DOS date
    return;
  }
  if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
  *time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  *date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

}  // namespace

HostDrivesSettings HostDrivesSettings::from_environment(
    std::string start_directory, const std::function<const char*(const char*)>& getenv_fn) {
  HostDrivesSettings settings;
  settings.roots[2] = std::move(start_directory);
  for (int drive = 0; drive < 26; ++drive) {
    for (char letter : {static_cast<char>('A' + drive), static_cast<char>('a' + drive)}) {
      std::string name = std::string("TALLYWICK_DRIVE_") + letter;
      const char* value = getenv_fn ? getenv_fn(name.c_str()) : std::getenv(name.c_str());
      if (value != nullptr && *value != '\0') {
        settings.roots[drive] = value;
        break;
      }
    }
  }
  return settings;
}

HostDrives::HostDrives(const HostDrivesSettings& settings) {
  for (int drive = 0; drive < 26; ++drive) {
    const std::string& wanted = settings.roots[drive];
    if (wanted.empty()) continue;
    char resolved[PATH_MAX];
    struct stat st;
    std::string letter(1, static_cast<char>('A' + drive));
    if (realpath(wanted.c_str(), resolved) == nullptr) {
      problems_.push_back("TALLYWICK_DRIVE_" + letter + ": " + wanted + ": " +
                          std::strerror(errno));
    } else if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
      problems_.push_back("TALLYWICK_DRIVE_" + letter + ": " + wanted + ": not a directory");
    } else {
      roots_[drive] = resolved;
    }
  }
  if (!drive_mapped(2)) {
    for (int drive = 0; drive < 26; ++drive) {
      if (drive_mapped(drive)) {
        current_drive_ = drive;
        break;
      }
    }
  }
}

HostDrives::~HostDrives() {
  for (auto& [handle, f] : files_) ::close(f.fd);
}

const std::string& HostDrives::root(int drive) const {
  static const std::string kNone;
  return drive >= 0 && drive < 26 ? roots_[drive] : kNone;
}

bool HostDrives::drive_mapped(int drive) const {
  return drive >= 0 && drive < 26 && !roots_[drive].empty();
}

int HostDrives::set_current_drive(int drive) {
  if (!drive_mapped(drive)) return 15;
  current_drive_ = drive;
  return 0;
}

int HostDrives::current_directory(int drive, std::string* dir) const {
  if (!drive_mapped(drive)) return 15;
  std::string out;
  for (const std::string& c : current_dirs_[drive]) out += "\\" + c;
  *dir = out.empty() ? "\\" : out;
  return 0;
}

int HostDrives::resolve(std::string_view path, Resolved* out) const {
  out->drive = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = dos_upper(path.substr(0, 1))[0];
    if (letter < 'A' || letter > 'Z') return 15;
    out->drive = letter - 'A';
    path.remove_prefix(2);
  }
  if (!drive_mapped(out->drive)) return 15;
  out->components.clear();
  if (path.empty() || !is_separator(path.front())) out->components = current_dirs_[out->drive];
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (out->components.empty()) return 3;
      out->components.pop_back();
      continue;
    }
    std::string name = truncate_8_3(part);
    if (!valid_component(name)) return 3;
    out->components.push_back(std::move(name));
  }
  return 0;
}

// Finds the host path of a resolved DOS path. Every directory on the way must exist
// (else 3). *found tells whether the last component exists, is missing (the host path
// then ends in its upper-case DOS name), or is a link that leaves the drive.
int HostDrives::locate(const Resolved& r, std::string* host, bool* exists) const {
  const std::string& root = roots_[r.drive];
  std::string path = root;
  for (std::size_t i = 0; i < r.components.size(); ++i) {
    bool last = i + 1 == r.components.size();
    std::string name = find_host_name(path, r.components[i]);
    std::string candidate = path + "/" + (name.empty() ? r.components[i] : name);
    Found found = name.empty() ? Found::kMissing : Found::kExists;
    struct stat st;
    if (found == Found::kExists && lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      if (realpath(candidate.c_str(), target) == nullptr || !within_root(target, root)) {
        found = Found::kBlocked;
      }
    }
    if (!last) {
      if (found != Found::kExists || stat(candidate.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return 3;
      }
    } else if (exists != nullptr) {
      *exists = found == Found::kExists;
      if (found == Found::kBlocked) {
        *host = candidate;
        return -1;
      }
    }
    path = std::move(candidate);
  }
  if (r.components.empty() && exists != nullptr) *exists = true;
  *host = path;
  return 0;
}

int HostDrives::full_path(std::string_view dos_path, std::string* full) const {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  std::string out(1, static_cast<char>('A' + r.drive));
  out += ":";
  for (const std::string& c : r.components) out += "\\" + c;
  if (r.components.empty()) out += "\\";
  *full = out;
  return 0;
}

int HostDrives::host_path(std::string_view dos_path, std::string* host) const {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  bool exists = false;
  int err = locate(r, host, &exists);
  return err < 0 ? 5 : err;
}

int HostDrives::change_directory(std::string_view dos_path) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  std::string host;
  bool exists = false;
  if (locate(r, &host, &exists) != 0 || !exists) return 3;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  current_dirs_[r.drive] = r.components;
  return 0;
}

int HostDrives::with_critical_retry(int drive, bool writing, const std::function<long()>& call,
                                    long* result) {
  for (;;) {
    long r = call();
    if (r >= 0) {
      if (result != nullptr) *result = r;
      return 0;
    }
    int err = errno;
    if (err == EINTR) continue;
    std::optional<int> code = critical_code_from_errno(err);
    if (code && handler_ != nullptr) {
      CriticalError e;
      e.device = CriticalDevice::kDisk;
      e.drive = drive;
      e.writing = writing;
      e.dos_error = *code;
      if (handler_->on_critical_error(e) == CriticalAction::kRetry) continue;
    }
    return dos_error_from_errno(err);
  }
}

HostDrives::OpenFile* HostDrives::file(DosHandle handle) {
  auto it = files_.find(handle);
  return it == files_.end() ? nullptr : &it->second;
}

int HostDrives::host_fd(DosHandle handle) const {
  auto it = files_.find(handle);
  return it == files_.end() ? -1 : it->second.fd;
}

int HostDrives::add_handle(int fd, int drive, OpenMode mode, DosHandle* handle) {
  for (DosHandle h = kFirstHandle; h <= kLastHandle; ++h) {
    if (files_.count(h) == 0) {
      files_[h] = OpenFile{fd, drive, mode};
      *handle = h;
      return 0;
    }
  }
  ::close(fd);
  return 4;
}

int HostDrives::open(std::string_view dos_path, OpenMode mode, DosHandle* handle) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  std::string host;
  bool exists = false;
  int err = locate(r, &host, &exists);
  if (err > 0) return err;
  if (err < 0 || !exists) return 2;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  if (!S_ISREG(st.st_mode)) return 5;
  int flags = O_CLOEXEC | O_NOCTTY;
  flags |= mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  long fd = -1;
  if (int e = with_critical_retry(
          r.drive, mode != OpenMode::kRead,
          [&] { return static_cast<long>(::open(host.c_str(), flags)); }, &fd)) {
    return e;
  }
  return add_handle(static_cast<int>(fd), r.drive, mode, handle);
}

int HostDrives::create(std::string_view dos_path, DosHandle* handle) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  if (r.components.empty()) return 5;
  std::string host;
  bool exists = false;
  int err = locate(r, &host, &exists);
  if (err > 0) return err;
  if (err < 0) return 5;
  struct stat st;
  if (exists && stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 5;
  long fd = -1;
  if (int e = with_critical_retry(
          r.drive, true,
          [&] {
            return static_cast<long>(
                ::open(host.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666));
          },
          &fd)) {
    return e;
  }
  return add_handle(static_cast<int>(fd), r.drive, OpenMode::kReadWrite, handle);
}

int HostDrives::close(DosHandle handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return 6;
  int fd = it->second.fd;
  files_.erase(it);
  // The descriptor is gone whatever close reports; a deferred write error shows as EIO.
  if (::close(fd) != 0 && errno == EIO) return dos_error_from_errno(EIO);
  return 0;
}

int HostDrives::read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  if (f->mode == OpenMode::kWrite) return 5;
  auto* bytes = static_cast<char*>(buffer);
  while (*done < size) {
    long n = 0;
    if (int e = with_critical_retry(
            f->drive, false,
            [&] { return static_cast<long>(::read(f->fd, bytes + *done, size - *done)); }, &n)) {
      return e;
    }
    if (n == 0) break;
    *done += static_cast<std::size_t>(n);
  }
  return 0;
}

int HostDrives::write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  if (f->mode == OpenMode::kRead) return 5;
  const auto* bytes = static_cast<const char*>(buffer);
  bool full = false;
  while (*done < size && !full) {
    long n = 0;
    int e = with_critical_retry(
        f->drive, true,
        [&]() -> long {
          long w = ::write(f->fd, bytes + *done, size - *done);
          if (w < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            full = true;  // a full disk is a short write, as DOS reports it
            return 0;
          }
          return w;
        },
        &n);
    if (e) return e;
    if (n == 0) break;
    *done += static_cast<std::size_t>(n);
  }
  return 0;
}

int HostDrives::seek(DosHandle handle, std::int64_t offset, SeekFrom from,
                     std::uint32_t* position) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t at = ::lseek(f->fd, static_cast<off_t>(offset), whence);
  if (at < 0) return dos_error_from_errno(errno);
  if (at > static_cast<off_t>(UINT32_MAX)) return 1;
  if (position != nullptr) *position = static_cast<std::uint32_t>(at);
  return 0;
}

int HostDrives::commit(DosHandle handle) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  return with_critical_retry(
      f->drive, true,
      [&]() -> long {
        int r = ::fdatasync(f->fd);
        return r != 0 && errno == EINVAL ? 0 : r;  // a file that cannot be synced has nothing to do
      },
      nullptr);
}

int HostDrives::truncate(DosHandle handle, std::uint32_t size) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  return with_critical_retry(
      f->drive, true,
      [&] { return static_cast<long>(::ftruncate(f->fd, static_cast<off_t>(size))); }, nullptr);
}

int HostDrives::remove(std::string_view dos_path) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  std::string host;
  bool exists = false;
  int err = locate(r, &host, &exists);
  if (err > 0) return err;
  if (err < 0 || !exists) return 2;
  struct stat st;
  if (lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 5;
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::unlink(host.c_str())); }, nullptr);
}

int HostDrives::rename(std::string_view from, std::string_view to) {
  Resolved rf, rt;
  if (int err = resolve(from, &rf)) return err;
  if (int err = resolve(to, &rt)) return err;
  if (rf.drive != rt.drive) return 17;
  if (rf.components.empty() || rt.components.empty()) return 5;
  std::string host_from, host_to;
  bool from_exists = false, to_exists = false;
  int err = locate(rf, &host_from, &from_exists);
  if (err > 0) return err;
  if (err < 0 || !from_exists) return 2;
  err = locate(rt, &host_to, &to_exists);
  if (err > 0) return err;
  if (err < 0) return 5;
  if (to_exists) {
    // Only a change of case of the same entry may rename onto an existing name.
    struct stat a, b;
    if (lstat(host_from.c_str(), &a) != 0 || lstat(host_to.c_str(), &b) != 0 ||
        a.st_ino != b.st_ino || a.st_dev != b.st_dev) {
      return 5;
    }
    host_to = host_to.substr(0, host_to.rfind('/') + 1) + rt.components.back();
  }
  return with_critical_retry(
      rf.drive, true,
      [&] { return static_cast<long>(::rename(host_from.c_str(), host_to.c_str())); }, nullptr);
}

int HostDrives::make_directory(std::string_view dos_path) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  if (r.components.empty()) return 5;
  std::string host;
  bool exists = false;
  int err = locate(r, &host, &exists);
  if (err > 0) return err;
  if (err < 0 || exists) return 5;
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::mkdir(host.c_str(), 0777)); }, nullptr);
}

int HostDrives::remove_directory(std::string_view dos_path) {
  Resolved r;
  if (int err = resolve(dos_path, &r)) return err;
  if (r.components.empty() || r.components == current_dirs_[r.drive]) return 16;
  std::string host;
  bool exists = false;
  if (locate(r, &host, &exists) != 0 || !exists) return 3;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::rmdir(host.c_str())); }, nullptr);
}

int HostDrives::find_first(std::string_view dos_pattern, std::uint8_t attributes,
                           DosFindState* state, DosFindEntry* entry) {
  std::size_t cut = dos_pattern.find_last_of("\\/");
  std::string_view dir_part, name_part;
  if (cut != std::string_view::npos) {
    dir_part = dos_pattern.substr(0, cut + 1);
    name_part = dos_pattern.substr(cut + 1);
  } else if (dos_pattern.size() >= 2 && dos_pattern[1] == ':') {
    dir_part = dos_pattern.substr(0, 2);
    name_part = dos_pattern.substr(2);
  } else {
    name_part = dos_pattern;
  }
  Resolved r;
  if (int err = resolve(dir_part, &r)) return err;
  std::string host_dir;
  bool exists = false;
  if (locate(r, &host_dir, &exists) != 0 || !exists) return 3;
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;

  *state = DosFindState{};
  state->host_dir = host_dir;
  state->pattern = dos_upper(name_part);
  state->attributes = attributes;
  if (name_part.empty() || attributes == kAttrVolume) return 18;

  auto make_entry = [&](const std::string& name, const struct stat& s, std::uint8_t attr) {
    DosFindEntry e;
    e.name = name;
    e.attributes = attr;
    e.size = S_ISDIR(s.st_mode) ? 0
                                : static_cast<std::uint32_t>(std::min<long long>(
                                      s.st_size, static_cast<long long>(UINT32_MAX)));
    dos_time_date(s.st_mtime, &e.dos_time, &e.dos_date);
    state->entries.push_back(std::move(e));
  };

  bool want_dirs = (attributes & kAttrDirectory) != 0;
  if (want_dirs && !r.components.empty()) {
    struct stat parent;
    std::string parent_dir = host_dir.substr(0, host_dir.rfind('/'));
    if (parent_dir.empty()) parent_dir = "/";
    if (dos_name_matches(state->pattern, ".")) make_entry(".", st, kAttrDirectory);
    if (dos_name_matches(state->pattern, "..") && stat(parent_dir.c_str(), &parent) == 0) {
      make_entry("..", parent, kAttrDirectory);
    }
  }

  // Upper-case name -> host name; the exact upper-case host name wins, else the first.
  std::map<std::string, std::string> names;
  {
    std::unique_ptr<DIR, DirCloser> d(opendir(host_dir.c_str()));
    if (!d) return dos_error_from_errno(errno);
    while (dirent* e = readdir(d.get())) {
      std::string host_name = e->d_name;
      std::string upper = dos_upper(host_name);
      if (!fits_8_3(upper) || !dos_name_matches(state->pattern, upper)) continue;
      auto [it, added] = names.emplace(upper, host_name);
      if (!added && it->second != upper && (host_name == upper || host_name < it->second)) {
        it->second = host_name;
      }
    }
  }
  const std::string& root = roots_[r.drive];
  for (const auto& [upper, host_name] : names) {
    std::string path = host_dir + "/" + host_name;
    struct stat s;
    if (lstat(path.c_str(), &s) != 0) continue;
    if (S_ISLNK(s.st_mode)) {
      char target[PATH_MAX];
      if (realpath(path.c_str(), target) == nullptr || !within_root(target, root) ||
          stat(target, &s) != 0) {
        continue;
      }
    }
    if (S_ISDIR(s.st_mode)) {
      if (want_dirs) make_entry(upper, s, kAttrDirectory);
    } else if (S_ISREG(s.st_mode)) {
      std::uint8_t attr = kAttrArchive;
      if ((s.st_mode & 0222) == 0) attr |= kAttrReadOnly;
      make_entry(upper, s, attr);
    }
  }
  return find_next(state, entry);
}

int HostDrives::find_next(DosFindState* state, DosFindEntry* entry) {
  if (state->next_index >= state->entries.size()) return 18;
  *entry = state->entries[state->next_index++];
  return 0;
}

}  // namespace tw
