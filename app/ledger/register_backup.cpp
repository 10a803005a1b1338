/*
 * Copies a register's data file to a time-stamped name in a backup folder, finds such copies
 * again, removes the oldest and copies one back. There is no index: list_backups recognises a
 * backup purely by its file name, so the name that take_backup builds and the pattern that
 * is_stamp accepts must stay in step. Both directions go through copy_synced and then sync the
 * folder that received the file.
 */
#include "app/ledger/register_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace tw::app {

namespace fs = std::filesystem;

namespace {

std::string stem_of(const std::string& register_host_path) {
  return fs::path(register_host_path).stem().string();
}

std::string extension_of(const std::string& register_host_path) {
  return fs::path(register_host_path).extension().string();
}

// "20270102-140509" followed by nothing or "-N".
bool is_stamp(std::string_view s) {
  // The fixed part is 15 characters: eight digits, a hyphen at index 8 and six more digits.
  if (s.size() < 15) return false;
  for (std::size_t i = 0; i < 15; ++i) {
    if (i == 8 ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
  }
  if (s.size() == 15) return true;
  // A counter needs at least one digit after its hyphen, so "20270102-140509-" is refused.
  if (s[15] != '-' || s.size() == 16) return false;
  return s.substr(16).find_first_not_of("0123456789") == std::string_view::npos;
}

// Order of stamps: by time, then by the counter of a second backup in the same second.
bool earlier(const BackupFile& a, const BackupFile& b) {
  const std::string ta = a.stamp.substr(0, 15), tb = b.stamp.substr(0, 15);
  if (ta != tb) return ta < tb;
  // The counter is compared as a number, so that "-10" comes after "-9". A stamp without one
  // counts as 1, since take_backup starts its suffixes at 2.
  const int na = a.stamp.size() > 16 ? std::atoi(a.stamp.c_str() + 16) : 1;
  const int nb = b.stamp.size() > 16 ? std::atoi(b.stamp.c_str() + 16) : 1;
  return na < nb;
}

// Reads errno, so it must be called before any other system call can change it; the copy below
// therefore sets its message before closing files.
std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// Copies from to to and syncs the copy. false with *error.
bool copy_synced(const std::string& from, const std::string& to, std::string* error) {
  const int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) {
    *error = errno_text(from);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    *error = errno_text(to);
    ::close(in);
    return false;
  }
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      *error = errno_text(from);
      ok = false;
      break;
    }
    ssize_t written = 0;
    // write may take fewer bytes than it was given, so the rest is offered again until the whole
    // block is out.
    while (written < n) {
      const ssize_t w = ::write(out, buffer + written, static_cast<std::size_t>(n - written));
      if (w <= 0) {
        *error = errno_text(to);
        ok = false;
        break;
      }
      written += w;
    }
    if (!ok) break;
  }
  // Some write errors show up only at the sync or at the close, so both are checked before the
  // copy counts as made.
  if (ok && ::fsync(out) != 0) {
    *error = errno_text(to);
    ok = false;
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    *error = errno_text(to);
    ok = false;
  }
  // A partial copy is removed, since under its stamped name list_backups would take it for a
  // complete backup.
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Syncing a file does not by itself make its name in the folder durable, so the folder is synced
// too. This is best effort: a failure is not reported.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

BackupSettings backup_settings_from_environment() {
  BackupSettings s;
  if (const char* v = std::getenv("TALLYWICK_BACKUPS"); v != nullptr && std::string(v) == "0") {
    s.enabled = false;
  }
  if (const char* v = std::getenv("TALLYWICK_BACKUP_DIR"); v != nullptr && *v != '\0') {
    s.folder = v;
  }
  if (const char* v = std::getenv("TALLYWICK_BACKUP_KEEP"); v != nullptr) {
    // atoi gives 0 for text that is not a number, so such a value, like 0 or a negative one,
    // leaves the default in place.
    const int keep = std::atoi(v);
    if (keep >= 1) s.keep = keep;
  }
  return s;
}

std::string backup_folder(const std::string& register_host_path, const BackupSettings& settings) {
  if (!settings.folder.empty()) return settings.folder;
  return (fs::path(register_host_path).parent_path() / "backup").string();
}

std::vector<BackupFile> list_backups(const std::string& register_host_path,
                                     const BackupSettings& settings) {
  std::vector<BackupFile> found;
  const std::string stem = stem_of(register_host_path) + "-";
  const std::string ext = extension_of(register_host_path);
  std::error_code ec;
  // With the error code overload, a folder that is missing or cannot be opened gives an empty list
  // instead of an exception.
  for (const fs::directory_entry& d :
       fs::directory_iterator(backup_folder(register_host_path, settings), ec)) {
    const std::string name = d.path().filename().string();
    // The length test ensures that something is left between stem and extension.
    // "HOME-20270102-140509.REG" has 24 characters; less 5 for "HOME-" and 4 for ".REG", the 15 of
    // the stamp remain. A file of a register named HOME-OLD also starts with "HOME-", but its
    // middle part then fails is_stamp.
    if (name.size() <= stem.size() + ext.size() || name.rfind(stem, 0) != 0 ||
        !name.ends_with(ext)) {
      continue;
    }
    const std::string stamp = name.substr(stem.size(), name.size() - stem.size() - ext.size());
    if (!is_stamp(stamp) || !d.is_regular_file(ec)) continue;
    found.push_back({name, d.path().string(), stamp});
  }
  std::sort(found.begin(), found.end(), earlier);
  return found;
}

bool take_backup(const std::string& register_host_path, const BackupSettings& settings,
                 std::string* made, std::string* error) {
  made->clear();
  std::error_code ec;
  if (!settings.enabled || !fs::exists(register_host_path, ec)) return true;
  const std::string folder = backup_folder(register_host_path, settings);
  fs::create_directories(folder, ec);
  if (ec) {
    *error = folder + ": " + ec.message();
    return false;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = stem_of(register_host_path) + "-" + stamp;
  const std::string ext = extension_of(register_host_path);
  std::string name = base + ext;
  // The copy truncates its target, so a name already taken in the same second must be passed over:
  // the second backup gets "-2", the third "-3".
  for (int n = 2; fs::exists(fs::path(folder) / name, ec); ++n) {
    name = base + "-" + std::to_string(n) + ext;
  }
  if (!copy_synced(register_host_path, (fs::path(folder) / name).string(), error)) return false;
  sync_folder(folder);
  *made = name;
  std::vector<BackupFile> all = list_backups(register_host_path, settings);
  const std::size_t keep = static_cast<std::size_t>(std::max(settings.keep, 1));
  // The list is oldest first, so with 23 backups and 20 to keep, indexes 0 to 2 are removed.
  // Adding keep to i, rather than subtracting it from the size, avoids unsigned wraparound when
  // there are fewer. A failed removal does not fail the backup.
  for (std::size_t i = 0; i + keep < all.size(); ++i) fs::remove(all[i].path, ec);
  return true;
}

bool put_back_backup(const std::string& backup_path, const std::string& register_host_path,
                     std::string* error) {
  // The temporary file lies in the register's own folder because rename replaces a file in one
  // step only within a single file system.
  const std::string temporary = register_host_path + ".RESTORING";
  if (!copy_synced(backup_path, temporary, error)) return false;
  if (::rename(temporary.c_str(), register_host_path.c_str()) != 0) {
    *error = errno_text(register_host_path);
    ::unlink(temporary.c_str());
    return false;
  }
  sync_folder(fs::path(register_host_path).parent_path().string());
  return true;
}

}  // namespace tw::app
