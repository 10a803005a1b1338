#pragma once
// DOS drives and files over host directories, the way a DOS emulator mounts a drive.
// Drive C: is the directory the program was started in; TALLYWICK_DRIVE_<letter>
// maps further letters (and may remap C:). Paths are DOS paths ("C:\DIR\FILE.DAT",
// "FILE.DAT", "..\X"); they are resolved against the current drive and directory and
// can never leave their drive's host directory. Host names are matched without regard
// to case; new files and directories get upper-case names.
//
// Every operation returns a DOS error number: 0 on success, 1-18 on failure (errno is
// mapped by one table, dos_error_from_errno). Failures that DOS reports to its
// critical-error handler (EIO, EROFS, ...) first go to the installed
// CriticalErrorHandler; Retry repeats the host call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_error.h"

namespace tw {

using DosHandle = int;

enum class OpenMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekFrom : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };
enum class LockMode : std::uint8_t { kShared = 0, kExclusive = 1 };

// DOS file attribute bits used by directory searches.
enum DosAttributes : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// One directory entry as find first / find next report it.
struct DosFindEntry {
  std::string name;  // upper-case 8.3 name, e.g. "HOME.REG"
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;
  std::uint16_t dos_time = 0;  // packed DOS time and date of last change
  std::uint16_t dos_date = 0;
};

// The state of a search between find_first and find_next (the DOS DTA).
struct DosFindState {
  std::string host_dir;
  std::string pattern;  // upper-case 8.3 pattern with ? and *
  std::uint8_t attributes = 0;
  std::size_t next_index = 0;
  std::vector<DosFindEntry> entries;  // the matches, taken when find_first ran
};

// Maps errno to the DOS error number DOS would have given (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, ...).
int dos_error_from_errno(int err);

class Drives {
 public:
  virtual ~Drives() = default;

  virtual void set_critical_error_handler(CriticalErrorHandler* handler) = 0;

  // Current drive (0 = A:) and directory of a drive ("\" at the root, "\DIR\SUB" below).
  virtual int current_drive() const = 0;
  virtual int set_current_drive(int drive) = 0;  // 15 when not mapped
  virtual int current_directory(int drive, std::string* dir) const = 0;
  virtual int change_directory(std::string_view dos_path) = 0;
  virtual bool drive_mapped(int drive) const = 0;

  // Full DOS path ("C:\DIR\FILE.DAT") of a DOS path, resolved and upper-cased.
  // Fails with 3 when it would leave its drive, 15 for an unmapped drive.
  virtual int full_path(std::string_view dos_path, std::string* full) const = 0;
  // Host path of a DOS path (existing names matched without regard to case; a new
  // last component upper-cased). Same failures as full_path.
  virtual int host_path(std::string_view dos_path, std::string* host) const = 0;

  virtual int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) = 0;
  // Creates or truncates the file.
  virtual int create(std::string_view dos_path, DosHandle* handle) = 0;
  virtual int close(DosHandle handle) = 0;
  // Reads up to size bytes; *done is what was read (0 at end of file).
  virtual int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) = 0;
  // Reads up to size bytes at offset, leaving the file position where it was (pread);
  // *done is what was read (fewer at the end of file).
  virtual int read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
                      std::size_t* done) = 0;
  // Writes size bytes; a full disk is a short write (*done < size) with result 0.
  virtual int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) = 0;
  // Writes size bytes at offset in one call where the drives can (pwrite), without
  // using the file position; a full disk is a short write as for write(). Drives that
  // cannot (the default) seek and write, which moves the file position.
  virtual int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
                       std::size_t* done);
  virtual int seek(DosHandle handle, std::int64_t offset, SeekFrom from,
                   std::uint32_t* position) = 0;
  // Makes the file's data reach the disk (fdatasync).
  virtual int commit(DosHandle handle) = 0;
  // Cuts or extends the file to size bytes.
  virtual int truncate(DosHandle handle, std::uint32_t size) = 0;

  // Region locks of an open file, as DOS's lock/unlock calls with SHARE loaded: they
  // belong to the handle (the open file), bind only other lock calls (reads and writes
  // are not stopped), and vanish when the handle is closed or the process ends. The
  // bytes need not exist. A shared lock needs a handle open for reading, an exclusive
  // one a handle open for writing. lock fails with 33 "lock violation" while another
  // handle holds a conflicting lock, unless wait is set (then it waits for it).
  // Drives without locking (the defaults) grant every lock.
  virtual int lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                   bool wait);
  virtual int unlock(DosHandle handle, std::uint64_t offset, std::uint64_t length);
  // 0 when the lock could be had now; 33 when another handle holds a conflicting lock,
  // with *held_at the first byte of that lock.
  virtual int find_lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                        std::uint64_t* held_at);
  // Takes the disk space for the file to grow to size bytes later without running out;
  // the file's length does not change. A full disk is result 0 with *disk_full set.
  // Drives that cannot reserve (the default) report success.
  virtual int reserve(DosHandle handle, std::uint64_t size, bool* disk_full);

  virtual int remove(std::string_view dos_path) = 0;
  // DOS rename: refuses (5) a target that exists, but for a change of case.
  virtual int rename(std::string_view from, std::string_view to) = 0;
  // Puts the file from in place of the file to in one step, whether to exists or not:
  // at every moment to names either its old file or the complete new one. The change
  // of the directory then reaches the disk. 5 when either is not a plain file.
  virtual int replace(std::string_view from, std::string_view to) = 0;
  virtual int make_directory(std::string_view dos_path) = 0;
  virtual int remove_directory(std::string_view dos_path) = 0;

  // Directory search: the pattern's directory part is resolved, the name part may hold
  // ? and *; only names that fit 8.3 are shown. 18 "NO MORE FILES" ends the search.
  virtual int find_first(std::string_view dos_pattern, std::uint8_t attributes, DosFindState* state,
                         DosFindEntry* entry) = 0;
  virtual int find_next(DosFindState* state, DosFindEntry* entry) = 0;
};

}  // namespace tw
