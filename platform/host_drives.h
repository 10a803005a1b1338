#pragma once
// Drives over host directories (see drives.h for the rules every Drives keeps).
//
// Mapping: drive C: is the start directory; TALLYWICK_DRIVE_<letter>=<host dir> maps a
// further letter (or remaps C:). A root that does not exist or is not a directory
// leaves its letter unmapped and is reported in problems().
//
// Names: each DOS path component is upper-cased and cut to 8.3 as DOS cuts it; an
// existing host entry is found without regard to case (an exact upper-case name wins,
// else the first match in byte order); a new last component is created upper-cased.
// "." and ".." are resolved on the DOS path; ".." at a drive's root is error 3. A host
// symbolic link is followed only when its target stays under the drive's root; one
// that leaves it (or leads nowhere) is a missing directory (3) or file (2), and
// creating, renaming or making a directory over it is refused (5).
//
// Searches show entries whose host name fits 8.3 (shown upper-cased; a second host
// name that differs only in case is not shown again), plain files always, directories
// only when kAttrDirectory is asked for, "." and ".." in directories below the root,
// never a volume label. A file we cannot write shows kAttrReadOnly; files show
// kAttrArchive. The matching entries are taken when find_first runs and kept in the
// DosFindState: "." and ".." first, then by name (the host has no DOS directory order).
//
// The mapping of DOS paths to host paths is DosPathMap's (dos_path_map.h); HostDrives
// keeps the open files.
//
// Handles are 5-254 (0-4 are the DOS standard devices); more open files give 4.
// Failures DOS would have raised its critical-error prompt for (EIO, EROFS, a device
// gone; see dos_error.h) go to the handler first: Retry repeats the host call, any
// other answer returns the DOS error. Without a handler the error is returned at once.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path_map.h"
#include "platform/drives.h"

namespace tw {

class HostDrives final : public Drives {
 public:
  static constexpr int kFirstHandle = 5;
  static constexpr int kLastHandle = 254;

  // Maps the drives as DosPathMap does.
  explicit HostDrives(const HostDrivesSettings& settings) : paths_(settings) {}
  ~HostDrives() override;  // closes the handles still open
  HostDrives(const HostDrives&) = delete;
  HostDrives& operator=(const HostDrives&) = delete;

  // One line per root that could not be mapped, e.g. "TALLYWICK_DRIVE_D: /x: no such directory".
  const std::vector<std::string>& problems() const { return paths_.problems(); }
  // The resolved host directory of a drive ("" when not mapped).
  const std::string& root(int drive) const { return paths_.root(drive); }

  void set_critical_error_handler(CriticalErrorHandler* handler) override { handler_ = handler; }
  int current_drive() const override { return paths_.current_drive(); }
  int set_current_drive(int drive) override { return paths_.set_current_drive(drive); }
  int current_directory(int drive, std::string* dir) const override {
    return paths_.current_directory(drive, dir);
  }
  int change_directory(std::string_view dos_path) override {
    return paths_.change_directory(dos_path);
  }
  bool drive_mapped(int drive) const override { return paths_.drive_mapped(drive); }
  int full_path(std::string_view dos_path, std::string* full) const override;
  int host_path(std::string_view dos_path, std::string* host) const override;
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override;
  int create(std::string_view dos_path, DosHandle* handle) override;
  int close(DosHandle handle) override;
  int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) override;
  int read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
              std::size_t* done) override;
  int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) override;
  int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
               std::size_t* done) override;
  int seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint32_t* position) override;
  int commit(DosHandle handle) override;
  int truncate(DosHandle handle, std::uint32_t size) override;
  int lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
           bool wait) override;
  int unlock(DosHandle handle, std::uint64_t offset, std::uint64_t length) override;
  int find_lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                std::uint64_t* held_at) override;
  int reserve(DosHandle handle, std::uint64_t size, bool* disk_full) override;
  int remove(std::string_view dos_path) override;
  int rename(std::string_view from, std::string_view to) override;
  int replace(std::string_view from, std::string_view to) override;
  int make_directory(std::string_view dos_path) override;
  int remove_directory(std::string_view dos_path) override;
  int find_first(std::string_view dos_pattern, std::uint8_t attributes, DosFindState* state,
                 DosFindEntry* entry) override;
  int find_next(DosFindState* state, DosFindEntry* entry) override;

  // The host file descriptor behind a handle, -1 when the handle is not open (tests).
  int host_fd(DosHandle handle) const;

 private:
  struct OpenFile {
    int fd = -1;
    int drive = 2;
    OpenMode mode = OpenMode::kReadWrite;
  };
  // Locates a path whose file must exist: 2 when it is missing or a link that leaves
  // its drive, else locate's result.
  int locate_existing(std::string_view dos_path, LocatedPath* out) const;
  // The two names of a rename or replace: both on one drive, neither a root, from an
  // existing entry, to no blocked one. 0, or the DOS error (17 another drive, 5, 2, 3).
  int locate_move(std::string_view from, std::string_view to, LocatedPath* rf,
                  LocatedPath* rt) const;
  // Runs call until it succeeds or fails in a way DOS reports directly. Returns 0 or
  // the DOS error; call returns -1 with errno set on failure.
  int with_critical_retry(int drive, bool writing, const std::function<long()>& call, long* result);
  OpenFile* file(DosHandle handle);
  // write (offset < 0: at the file position) or write_at (at offset): the whole buffer,
  // a full disk ending it short.
  int write_all(DosHandle handle, std::int64_t offset, const void* buffer, std::size_t size,
                std::size_t* done);
  int add_handle(int fd, int drive, OpenMode mode, DosHandle* handle);

  DosPathMap paths_;
  CriticalErrorHandler* handler_ = nullptr;
  std::map<DosHandle, OpenFile> files_;
};

}  // namespace tw
