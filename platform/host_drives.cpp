/*
 * Carries out DOS file calls on host directories with POSIX calls and answers with 0 or a DOS
 * error number. A call that takes a path first has paths_ turn it into a LocatedPath, checks there
 * what DOS would refuse, and then acts on the host path. open and create put the new descriptor in
 * files_, where the calls that take a handle look it up. Host calls that may meet a disk error run
 * through with_critical_retry, which can consult handler_ and repeat them. A search is done whole
 * in find_first; find_next just walks the list saved in the caller's state.
 */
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

namespace {

// Lets unique_ptr close the directory on each way out of the scan in find_first.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// Packs a host time, taken in the local time zone, into the two DOS words. Seconds are halved to
// fit five bits, so odd seconds are lost. 13:45:30 on 15 March 2024 gives time 13<<11 | 45<<5 | 15
// = 28079 and date 44<<9 | 3<<5 | 15 = 22639.
void dos_time_date(std::time_t t, std::uint16_t* time, std::uint16_t* date) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900, so 80 is 1980.
  if (tm.tm_year < 80) {
    *time = 0;
    *date = (1 << 5) | 1;  // 1 January 1980, the earliest DOS date
    return;
  }
  // The year has seven bits in the DOS date, so 2107 is the last one it can hold; later years are
  // shown as 2107 with their own month and day.
  if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
  *time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  *date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// Makes a change of the directory holding host_path (a new or renamed entry) reach the
// disk. A directory that cannot be synced has nothing to do.
int sync_parent_directory(const std::string& host_path) {
  std::string dir = host_path.substr(0, host_path.rfind('/'));
  // An entry directly under the host root leaves an empty string when cut at its only slash.
  if (dir.empty()) dir = "/";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = ::fsync(fd);
  // Saved before close, which may change errno; the caller's retry loop reads errno to choose the
  // DOS error.
  int err = errno;
  ::close(fd);
  // EINVAL from fsync means that this kind of file cannot be synced, which counts as success.
  if (r != 0 && err == EINVAL) return 0;
  errno = err;
  return r;
}

}  // namespace

HostDrives::~HostDrives() {
  for (auto& [handle, f] : files_) ::close(f.fd);
}

int HostDrives::full_path(std::string_view dos_path, std::string* full) const {
  LocatedPath r;
  // Only resolve is called, without the find step that looks for the entry, so the name need not
  // exist.
  if (int err = paths_.resolve(dos_path, &r)) return err;
  *full = DosPathMap::full_path(r);
  return 0;
}

int HostDrives::host_path(std::string_view dos_path, std::string* host) const {
  LocatedPath r;
  if (int err = paths_.locate(dos_path, &r)) return err;
  *host = r.host;
  // A missing last component is not an error, so a caller can ask where a new file would go. For a
  // blocked name the host path is still stored, but with error 5.
  return r.found == LocatedPath::Found::kBlocked ? 5 : 0;
}

int HostDrives::locate_existing(std::string_view dos_path, LocatedPath* out) const {
  if (int err = paths_.locate(dos_path, out)) return err;
  return out->exists() ? 0 : 2;
}

int HostDrives::locate_move(std::string_view from, std::string_view to, LocatedPath* rf,
                            LocatedPath* rt) const {
  if (int err = paths_.resolve(from, rf)) return err;
  if (int err = paths_.resolve(to, rt)) return err;
  // The drives and roots are compared before any lookup on the host, so a move from C: to D: gives
  // 17 even when the source does not exist.
  if (rf->drive != rt->drive) return 17;
  if (rf->components.empty() || rt->components.empty()) return 5;
  if (int err = paths_.find(rf)) return err;
  if (!rf->exists()) return 2;
  // The target may exist or be missing here; rename and replace have different rules for that and
  // check it themselves.
  if (int err = paths_.find(rt)) return err;
  if (rt->found == LocatedPath::Found::kBlocked) return 5;
  return 0;
}

// Runs call again after EINTR, or when retry_after_disk_error asks for it, so call must be
// repeatable: it has to work out its arguments afresh or leave them unchanged by a failure. A
// result of 0 or more is success and goes to result, which may be null; on failure result is left
// untouched.
int HostDrives::with_critical_retry(int drive, bool writing, const std::function<long()>& call,
                                    long* result) {
  for (;;) {
    long r = call();
    if (r >= 0) {
      if (result != nullptr) *result = r;
      return 0;
    }
    // Copied at once, since whatever runs in the retry decision may overwrite errno.
    int err = errno;
    if (err == EINTR) continue;
    if (retry_after_disk_error(handler_, drive, writing, err)) continue;
    return dos_error_from_errno(err);
  }
}

// Returns null for a handle that is not open, which callers turn into error 6. The pointer refers
// into files_ and stays good until that handle is erased; adding other handles does not move it.
HostDrives::OpenFile* HostDrives::file(DosHandle handle) {
  auto it = files_.find(handle);
  return it == files_.end() ? nullptr : &it->second;
}

int HostDrives::host_fd(DosHandle handle) const {
  auto it = files_.find(handle);
  return it == files_.end() ? -1 : it->second.fd;
}

// Takes over fd: it is stored under the lowest free handle or, with all 250 handles in use, closed
// here, so the caller must not close it after error 4.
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
  LocatedPath r;
  if (int err = locate_existing(dos_path, &r)) return err;
  const std::string& host = r.host;
  struct stat st;
  // The type is checked before opening, because opening a directory or a FIFO would fail
  // differently or even block. stat follows a link, so the test applies to its target.
  if (stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
  if (!S_ISREG(st.st_mode)) return 5;
  int flags = O_CLOEXEC | O_NOCTTY;
  flags |= mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  long fd = -1;
  // The writing flag passed on is true for read-write opens too.
  if (int e = with_critical_retry(
          r.drive, mode != OpenMode::kRead,
          [&] { return static_cast<long>(::open(host.c_str(), flags)); }, &fd)) {
    return e;
  }
  return add_handle(static_cast<int>(fd), r.drive, mode, handle);
}

int HostDrives::create(std::string_view dos_path, DosHandle* handle) {
  LocatedPath r;
  if (int err = paths_.locate(dos_path, &r)) return err;
  // A drive's root has no components and so no name to create.
  if (r.components.empty() || r.found == LocatedPath::Found::kBlocked) return 5;
  const std::string& host = r.host;
  struct stat st;
  // An existing regular file passes and is emptied by O_TRUNC; a directory or device under that
  // name is refused.
  if (r.exists() && stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 5;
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
  // Erased before the host close, so the handle is free again even when an error is returned, and
  // a second close of it gives 6.
  files_.erase(it);
  // The descriptor is gone whatever close reports; a deferred write error shows as EIO.
  if (::close(fd) != 0 && errno == EIO) return dos_error_from_errno(EIO);
  return 0;
}

// Loops until the buffer is full or the file ends, since one host read may return less than asked.
// End of file is not an error: the result is 0 with done below size. After an error done still
// tells how many bytes arrived before it.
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

int HostDrives::read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
                        std::size_t* done) {
  *done = 0;
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  if (f->mode == OpenMode::kWrite) return 5;
  auto* bytes = static_cast<char*>(buffer);
  while (*done < size) {
    long n = 0;
    // Worked out anew each round: for offset 1000, after a first piece of 300 bytes the next pread
    // starts at 1300. pread leaves the file position alone, so read_at does not disturb a
    // sequential read on the same handle.
    const off_t at = static_cast<off_t>(offset + *done);
    if (int e = with_critical_retry(
            f->drive, false,
            [&] { return static_cast<long>(::pread(f->fd, bytes + *done, size - *done, at)); },
            &n)) {
      return e;
    }
    if (n == 0) break;
    *done += static_cast<std::size_t>(n);
  }
  return 0;
}

int HostDrives::write_at(DosHandle handle, std::uint64_t offset, const void* buffer,
                         std::size_t size, std::size_t* done) {
  return write_all(handle, static_cast<std::int64_t>(offset), buffer, size, done);
}

int HostDrives::write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) {
  // The -1 selects the file position; write_at passes an offset of its own.
  return write_all(handle, -1, buffer, size, done);
}

int HostDrives::write_all(DosHandle handle, std::int64_t offset, const void* buffer,
                          std::size_t size, std::size_t* done) {
  *done = 0;
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  if (f->mode == OpenMode::kRead) return 5;
  const auto* bytes = static_cast<const char*>(buffer);
  bool full = false;
  // With room for 60 of 100 bytes, the first pass writes 60 and the next fails with ENOSPC, which
  // becomes a count of 0. The loop ends with done at 60 and result 0, so callers must compare done
  // with size to notice a full disk.
  while (*done < size && !full) {
    long n = 0;
    int e = with_critical_retry(
        f->drive, true,
        [&]() -> long {
          long w = offset < 0 ? ::write(f->fd, bytes + *done, size - *done)
                              : ::pwrite(f->fd, bytes + *done, size - *done,
                                         static_cast<off_t>(offset + *done));
          // Handled inside the call, so that with_critical_retry sees no failure and a full disk
          // raises no critical error.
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
  // Moving past the end is allowed and does not itself change the file size; a later write there
  // does.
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
  // A size beyond the present end extends the file with zero bytes. The file position does not
  // move.
  return with_critical_retry(
      f->drive, true,
      [&] { return static_cast<long>(::ftruncate(f->fd, static_cast<off_t>(size))); }, nullptr);
}

// Region locks are open file description locks: they belong to the open file (so two
// handles of one process exclude each other as two processes do) and vanish with it.
namespace {

// Builds the record for the three lock calls. A length of 0 means up to the end of the file,
// however far it grows. l_pid must be 0 for the F_OFD_ commands, else the kernel refuses them.
struct flock region(std::uint64_t offset, std::uint64_t length, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  return fl;
}

}  // namespace

int HostDrives::lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                     bool wait) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  struct flock fl = region(offset, length, mode == LockMode::kShared ? F_RDLCK : F_WRLCK);
  // With wait the call sleeps until the region is free, and a signal merely restarts it. Without
  // wait a conflict comes back at once as EAGAIN or EACCES and is reported as 33, the lock
  // violation.
  while (::fcntl(f->fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR && wait) continue;
    return errno == EAGAIN || errno == EACCES || errno == EINTR ? 33 : dos_error_from_errno(errno);
  }
  return 0;
}

int HostDrives::unlock(DosHandle handle, std::uint64_t offset, std::uint64_t length) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  struct flock fl = region(offset, length, F_UNLCK);
  return ::fcntl(f->fd, F_OFD_SETLK, &fl) == 0 ? 0 : dos_error_from_errno(errno);
}

int HostDrives::find_lock(DosHandle handle, std::uint64_t offset, std::uint64_t length,
                          LockMode mode, std::uint64_t* held_at) {
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  struct flock fl = region(offset, length, mode == LockMode::kShared ? F_RDLCK : F_WRLCK);
  // Asks whether such a lock could be set, without setting it. The kernel overwrites fl with a
  // conflicting lock, or sets its type to F_UNLCK when there is none. Locks held through this same
  // open file do not count as conflicts. held_at is written just for result 33.
  if (::fcntl(f->fd, F_OFD_GETLK, &fl) != 0) return dos_error_from_errno(errno);
  if (fl.l_type == F_UNLCK) return 0;
  *held_at = static_cast<std::uint64_t>(fl.l_start);
  return 33;
}

int HostDrives::reserve(DosHandle handle, std::uint64_t size, bool* disk_full) {
  *disk_full = false;
  OpenFile* f = file(handle);
  if (f == nullptr) return 6;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return dos_error_from_errno(errno);
  // A file already long enough needs nothing; reserve does not shrink it.
  if (static_cast<std::uint64_t>(st.st_size) >= size) return 0;
  const off_t from = st.st_size;
  const off_t length = static_cast<off_t>(size) - from;
  // Allocates the space from the present end up to size but keeps the visible file size: a file of
  // 4096 bytes reserved to 10000 asks for 5904 more and still reads as 4096. Lack of space is told
  // through disk_full with result 0, so callers must check both.
  while (::fallocate(f->fd, FALLOC_FL_KEEP_SIZE, from, length) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
      *disk_full = true;
      return 0;
    }
    // A file system that cannot reserve gives no guarantee; the writes will tell.
    return 0;
  }
  return 0;
}

int HostDrives::remove(std::string_view dos_path) {
  LocatedPath r;
  if (int err = locate_existing(dos_path, &r)) return err;
  struct stat st;
  // lstat looks at the entry itself, as unlink does: for a link, the link is removed and not its
  // target.
  if (lstat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 5;
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::unlink(r.host.c_str())); }, nullptr);
}

int HostDrives::rename(std::string_view from, std::string_view to) {
  LocatedPath rf, rt;
  if (int err = locate_move(from, to, &rf, &rt)) return err;
  std::string host_to = rt.host;
  if (rt.exists()) {
    // Only a change of case of the same entry may rename onto an existing name.
    struct stat a, b;
    // The same inode on the same device means that both names led to one entry.
    if (lstat(rf.host.c_str(), &a) != 0 || lstat(rt.host.c_str(), &b) != 0 ||
        a.st_ino != b.st_ino || a.st_dev != b.st_dev) {
      return 5;
    }
    // The lookup found the old spelling, so the last part is replaced by the requested one: for
    // Data.txt renamed to DATA.TXT, rt.host ends in Data.txt. Without this the file would be
    // renamed to the name it has already.
    host_to = host_to.substr(0, host_to.rfind('/') + 1) + rt.components.back();
  }
  return with_critical_retry(
      rf.drive, true, [&] { return static_cast<long>(::rename(rf.host.c_str(), host_to.c_str())); },
      nullptr);
}

int HostDrives::replace(std::string_view from, std::string_view to) {
  LocatedPath rf, rt;
  if (int err = locate_move(from, to, &rf, &rt)) return err;
  struct stat st;
  // Both ends must be regular files themselves; lstat refuses a link even when it points to one.
  if (lstat(rf.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 5;
  if (rt.exists() && (lstat(rt.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return 5;
  // rename(2) puts the new file in place of the old in one step: at every moment the
  // name holds either the complete old file or the complete new one.
  if (int e = with_critical_retry(
          rf.drive, true,
          [&] { return static_cast<long>(::rename(rf.host.c_str(), rt.host.c_str())); }, nullptr)) {
    return e;
  }
  // Makes the new name last through a crash. An error here comes after the rename, so the new file
  // is already in place. The contents of the source are not synced by this method; a caller that
  // needs them on disk must commit them first.
  return with_critical_retry(
      rt.drive, true, [&] { return static_cast<long>(sync_parent_directory(rt.host)); }, nullptr);
}

int HostDrives::make_directory(std::string_view dos_path) {
  LocatedPath r;
  if (int err = paths_.locate(dos_path, &r)) return err;
  // An existing entry of any kind gives 5, as does a blocked name or the root.
  if (r.components.empty() || r.found != LocatedPath::Found::kMissing) return 5;
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::mkdir(r.host.c_str(), 0777)); }, nullptr);
}

int HostDrives::remove_directory(std::string_view dos_path) {
  LocatedPath r;
  if (int err = paths_.resolve(dos_path, &r)) return err;
  // The root and the drive's current directory are refused with 16 before the host is touched, so
  // no drive is left standing in a directory removed through here.
  if (r.components.empty() || r.components == paths_.current_components(r.drive)) return 16;
  if (paths_.find(&r) != 0 || !r.exists()) return 3;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  // rmdir refuses a directory that still has entries, so nothing is deleted along with it.
  return with_critical_retry(
      r.drive, true, [&] { return static_cast<long>(::rmdir(r.host.c_str())); }, nullptr);
}

// Splits the pattern into directory and name, collects all matches into state in their final
// order, and hands out the first through find_next. Later changes on the host do not affect a
// search already started.
int HostDrives::find_first(std::string_view dos_pattern, std::uint8_t attributes,
                           DosFindState* state, DosFindEntry* entry) {
  std::size_t cut = dos_pattern.find_last_of("\\/");
  std::string_view dir_part, name_part;
  if (cut != std::string_view::npos) {
    dir_part = dos_pattern.substr(0, cut + 1);
    name_part = dos_pattern.substr(cut + 1);
  } else if (dos_pattern.size() >= 2 && dos_pattern[1] == ':') {
    // A bare drive such as C:*.DBF has its current directory searched.
    dir_part = dos_pattern.substr(0, 2);
    name_part = dos_pattern.substr(2);
  } else {
    name_part = dos_pattern;
  }
  LocatedPath r;
  if (int err = paths_.resolve(dir_part, &r)) return err;
  if (paths_.find(&r) != 0 || !r.exists()) return 3;
  const std::string& host_dir = r.host;
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;

  *state = DosFindState{};
  state->host_dir = host_dir;
  state->pattern = dos_upper(name_part);
  state->attributes = attributes;
  // The state is already reset, so a find_next after this answer also gives 18. A volume label bit
  // combined with other attributes does not stop the search.
  if (name_part.empty() || attributes == kAttrVolume) return 18;

  auto make_entry = [&](const std::string& name, const struct stat& s, std::uint8_t attr) {
    DosFindEntry e;
    e.name = name;
    e.attributes = attr;
    // Directories show size 0, and a file too large for 32 bits shows 4294967295.
    e.size = S_ISDIR(s.st_mode) ? 0
                                : static_cast<std::uint32_t>(std::min<long long>(
                                      s.st_size, static_cast<long long>(UINT32_MAX)));
    dos_time_date(s.st_mtime, &e.dos_time, &e.dos_date);
    state->entries.push_back(std::move(e));
  };

  bool want_dirs = (attributes & kAttrDirectory) != 0;
  // Added before the scan so that they come first; a drive's root has neither.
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
      // Makes the choice independent of the order readdir gives. From data.txt and Data.txt the
      // second is kept, as D sorts before d in bytes; if DATA.TXT is there too, it replaces either
      // and stays.
      if (!added && it->second != upper && (host_name == upper || host_name < it->second)) {
        it->second = host_name;
      }
    }
  }
  const std::string& root = paths_.root(r.drive);
  for (const auto& [upper, host_name] : names) {
    std::string path = host_dir + "/" + host_name;
    struct stat s;
    // An entry that vanished since the scan is left out.
    if (lstat(path.c_str(), &s) != 0) continue;
    if (S_ISLNK(s.st_mode)) {
      char target[PATH_MAX];
      // A link is resolved fully and must end under the drive's root; s then describes the target,
      // so type, size and date shown are the target's.
      if (realpath(path.c_str(), target) == nullptr || !host_path_within(target, root) ||
          stat(target, &s) != 0) {
        continue;
      }
    }
    if (S_ISDIR(s.st_mode)) {
      if (want_dirs) make_entry(upper, s, kAttrDirectory);
    } else if (S_ISREG(s.st_mode)) {
      // Entries that are neither directories nor regular files, such as sockets, are not listed.
      std::uint8_t attr = kAttrArchive;
      // Read-only needs all three write bits clear: mode 0444 qualifies, while 0644 keeps the bit
      // 0200 and does not.
      if ((s.st_mode & 0222) == 0) attr |= kAttrReadOnly;
      make_entry(upper, s, attr);
    }
  }
  // Stores the first match, or returns 18 when nothing matched.
  return find_next(state, entry);
}

int HostDrives::find_next(DosFindState* state, DosFindEntry* entry) {
  // The index stays at the end once reached, so further calls keep returning 18 and leave entry
  // unchanged.
  if (state->next_index >= state->entries.size()) return 18;
  *entry = state->entries[state->next_index++];
  return 0;
}

}  // namespace tw
