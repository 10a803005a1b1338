#pragma once
// The DOS-to-host path mapping behind HostDrives: which host directory each drive
// letter stands for, the current drive and the current directory of every drive, and
// how a DOS path becomes a host path (the rules are in host_drives.h). It opens no file;
// HostDrives keeps the handles.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct HostDrivesSettings {
  // Host directory of each drive, 0 = A:; empty = not mapped.
  std::array<std::string, 26> roots;

  // C: = start_directory, then TALLYWICK_DRIVE_A ... TALLYWICK_DRIVE_Z (either case of
  // the letter) as getenv reports them; an empty value is ignored.
  static HostDrivesSettings from_environment(
      std::string start_directory,
      const std::function<const char*(const char*)>& getenv_fn = nullptr);
};

// A DOS path resolved to its drive and components, with what the host holds for it.
struct LocatedPath {
  // What the host holds for the last component: an entry, nothing (the host path then
  // ends in its upper-case DOS name), or a link that leaves the drive.
  enum class Found { kExists, kMissing, kBlocked };

  int drive = 2;
  std::vector<std::string> components;  // upper-case 8.3 names below the root
  std::string host;                     // the host path
  Found found = Found::kMissing;

  bool exists() const { return found == Found::kExists; }
};

// True when host path lies at or below root (both as realpath gives them).
bool host_path_within(const std::string& path, const std::string& root);

class DosPathMap {
 public:
  // Resolves each root (realpath). The current drive is C: (or the first mapped drive
  // when C: is not mapped); every current directory is the root.
  explicit DosPathMap(const HostDrivesSettings& settings);

  // One line per root that could not be mapped, e.g. "TALLYWICK_DRIVE_D: /x: no such directory".
  const std::vector<std::string>& problems() const { return problems_; }
  // The resolved host directory of a drive ("" when not mapped).
  const std::string& root(int drive) const;
  bool drive_mapped(int drive) const;

  int current_drive() const { return current_drive_; }
  // 15 when the drive is not mapped.
  int set_current_drive(int drive);
  // "\" at the root, "\DIR\SUB" below; 15 when the drive is not mapped.
  int current_directory(int drive, std::string* dir) const;
  // The current directory of the drive of a resolved path's components.
  const std::vector<std::string>& current_components(int drive) const {
    return current_dirs_[drive];
  }
  // Makes an existing directory current on its drive; 3 when there is none.
  int change_directory(std::string_view dos_path);

  // Resolves a DOS path against the current drive and directory into out's drive and
  // components (out's host and found are left alone). 15 for an unmapped drive, 3 for
  // a path that leaves its drive or has a component DOS refuses.
  int resolve(std::string_view dos_path, LocatedPath* out) const;
  // Finds the host path of a resolved path (fills host and found): every directory on
  // the way must exist (else 3).
  int find(LocatedPath* resolved) const;
  // resolve, then find.
  int locate(std::string_view dos_path, LocatedPath* out) const;
  // "C:\DIR\FILE.DAT" of a resolved path.
  static std::string full_path(const LocatedPath& resolved);

 private:
  std::array<std::string, 26> roots_;
  std::array<std::vector<std::string>, 26> current_dirs_;
  std::vector<std::string> problems_;
  int current_drive_ = 2;
};

}  // namespace tw
