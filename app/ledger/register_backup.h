#pragma once
// Backups of a register: copies of its data file (its keys are built again from it),
// kept in a backup folder, named by register and time, the newest few per register
// kept. Taken before the first change of every program run and before every change of
// many entries; listed by tallyutil backups and put back by tallyutil restore. Paths
// here are host paths: the backup folder may lie outside every drive.
//
// Settings (environment): TALLYWICK_BACKUPS=0 turns backups off; TALLYWICK_BACKUP_DIR
// is the folder (default: "backup" beside the register); TALLYWICK_BACKUP_KEEP how
// many are kept per register (default 20).

#include <cstdint>
#include <string>
#include <vector>

namespace tw::app {

struct BackupSettings {
  bool enabled = true;
  std::string folder;  // "" : "backup" beside the register
  int keep = 20;
};

// The settings from the environment.
BackupSettings backup_settings_from_environment();

// The backup folder of the register at register_host_path.
std::string backup_folder(const std::string& register_host_path, const BackupSettings& settings);

// One backup: its file name ("HOME-20270102-140509.REG"), its full host path and the
// time in its name (seconds since 1970, local time as written).
struct BackupFile {
  std::string name;
  std::string path;
  std::string stamp;  // "20270102-140509" with a "-N" after it for a second one
};

// The backups of the register, oldest first.
std::vector<BackupFile> list_backups(const std::string& register_host_path,
                                     const BackupSettings& settings);

// Copies the register's data file into the backup folder (made when missing) and
// makes the copy reach the disk; then removes the oldest beyond settings.keep. Returns
// true with the new backup's name in *made (or "" when backups are off, or the register
// does not exist yet: nothing to keep); false with why in *error.
bool take_backup(const std::string& register_host_path, const BackupSettings& settings,
                 std::string* made, std::string* error);

// Copies a backup over the register's data file (through a temporary file renamed into
// place, so that the register is either the old or the new one). Returns true, or false
// with why in *error. The caller rebuilds the keys.
bool put_back_backup(const std::string& backup_path, const std::string& register_host_path,
                     std::string* error);

}  // namespace tw::app
