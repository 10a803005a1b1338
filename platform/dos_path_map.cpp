/*
 * Maps DOS paths to host paths in two stages. resolve works on text alone and yields a drive and a
 * list of upper-case components, starting from the current directory where the path is relative.
 * find then walks those components below the drive's host root, matching case and checking
 * symbolic links. After construction only set_current_drive and change_directory alter the map.
 * Path failures come back as DOS errors 3 or 15, while unusable roots are collected in problems_.
 */
#include "platform/dos_path_map.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/dos_name.h"

namespace tw {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A path component DOS accepts: not empty after cutting to 8.3, no refused character.
// Bytes from 0x80 up are national characters and allowed.
bool valid_component(std::string_view name) {
  // Expects the output of truncate_8_3, which turns "..." into an empty string and keeps the
  // leading dot of ".AB"; both are refused. Other dots pass, since base and extension arrive
  // together.
  if (name.empty() || name.front() == '.') return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 0x7F || std::strchr(" \"*+,/:;<=>?[\\]|", c) != nullptr) return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The host name in dir whose upper-case form is upper_name: an exact match first, else
// the first in byte order. Empty when there is none.
std::string find_host_name(const std::string& dir, const std::string& upper_name) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an entry and find
  // can mark it blocked.
  if (lstat((dir + "/" + upper_name).c_str(), &st) == 0) return upper_name;
  std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d.get())) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // readdir gives no fixed order, so the smallest name is kept: of "Home.reg" and "home.reg" the
    // first wins on every run.
    if (dos_upper(name) == upper_name && (best.empty() || name < best)) best = name;
  }
  return best;
}

}  // namespace

bool host_path_within(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  // The separator check keeps "/srv/ab" from counting as inside "/srv/a". The root "/" is answered
  // earlier because it already ends in the separator.
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

HostDrivesSettings HostDrivesSettings::from_environment(
    std::string start_directory, const std::function<const char*(const char*)>& getenv_fn) {
  HostDrivesSettings settings;
  settings.roots[2] = std::move(start_directory);
  for (int drive = 0; drive < 26; ++drive) {
    // The upper-case variable is tried first, and the lower-case one counts only when that is
    // unset or empty. For drive 2 a value found here replaces start_directory.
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

DosPathMap::DosPathMap(const HostDrivesSettings& settings) {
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
      // The resolved form is kept because find compares realpath results with it as text; a link
      // left in the root would make targets inside the drive look outside.
      roots_[drive] = resolved;
    }
  }
  // With no drive mapped at all, current_drive_ stays 2 and resolve answers 15 for paths without a
  // drive letter.
  if (!drive_mapped(2)) {
    for (int drive = 0; drive < 26; ++drive) {
      if (drive_mapped(drive)) {
        current_drive_ = drive;
        break;
      }
    }
  }
}

const std::string& DosPathMap::root(int drive) const {
  static const std::string kNone;
  return drive >= 0 && drive < 26 ? roots_[drive] : kNone;
}

bool DosPathMap::drive_mapped(int drive) const {
  return drive >= 0 && drive < 26 && !roots_[drive].empty();
}

int DosPathMap::set_current_drive(int drive) {
  if (!drive_mapped(drive)) return 15;
  current_drive_ = drive;
  return 0;
}

int DosPathMap::current_directory(int drive, std::string* dir) const {
  if (!drive_mapped(drive)) return 15;
  std::string out;
  for (const std::string& c : current_dirs_[drive]) out += "\\" + c;
  *dir = out.empty() ? "\\" : out;
  return 0;
}

int DosPathMap::resolve(std::string_view path, LocatedPath* out) const {
  out->drive = current_drive_;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = dos_upper(path.substr(0, 1))[0];
    if (letter < 'A' || letter > 'Z') return 15;
    out->drive = letter - 'A';
    path.remove_prefix(2);
  }
  if (!drive_mapped(out->drive)) return 15;
  out->components.clear();
  // The starting directory belongs to the drive the path names, not the current drive: with D: at
  // \SUB, "D:X" gives SUB and X, while "D:\X" gives X alone.
  if (path.empty() || !is_separator(path.front())) out->components = current_dirs_[out->drive];
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the root is an error here, unlike on a POSIX host, where ".." at the root
      // stays there.
      if (out->components.empty()) return 3;
      out->components.pop_back();
      continue;
    }
    // Cutting comes before the check, so a refused character beyond the eighth place does no harm:
    // "LONGNAME1+.DAT" becomes "LONGNAME.DAT". Wildcards that survive the cut give 3.
    std::string name = truncate_8_3(part);
    if (!valid_component(name)) return 3;
    out->components.push_back(std::move(name));
  }
  return 0;
}

int DosPathMap::locate(std::string_view dos_path, LocatedPath* out) const {
  if (int err = resolve(dos_path, out)) return err;
  return find(out);
}

// Walks the resolved components down from the drive's root, matching each one to its
// host name without regard to case.
int DosPathMap::find(LocatedPath* r) const {
  // The drive is used as an index unchecked, so r must come from a successful resolve.
  const std::string& root = roots_[r->drive];
  std::string path = root;
  r->found = LocatedPath::Found::kExists;  // the root itself
  for (std::size_t i = 0; i < r->components.size(); ++i) {
    bool last = i + 1 == r->components.size();
    std::string name = find_host_name(path, r->components[i]);
    std::string candidate = path + "/" + (name.empty() ? r->components[i] : name);
    auto found = name.empty() ? LocatedPath::Found::kMissing : LocatedPath::Found::kExists;
    struct stat st;
    if (found == LocatedPath::Found::kExists && lstat(candidate.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      // realpath also fails for a dangling link, which is therefore blocked like one that leaves
      // the drive.
      if (realpath(candidate.c_str(), target) == nullptr || !host_path_within(target, root)) {
        found = LocatedPath::Found::kBlocked;
      }
    }
    // stat follows links, so a link to a directory inside the drive can be walked through; st is
    // filled anew because lstat described the link itself.
    if (!last && (found != LocatedPath::Found::kExists || stat(candidate.c_str(), &st) != 0 ||
                  !S_ISDIR(st.st_mode))) {
      return 3;
    }
    // A missing or blocked last component is no error: find still returns 0, and the caller has to
    // look at found.
    if (last) r->found = found;
    path = std::move(candidate);
  }
  r->host = path;
  return 0;
}

int DosPathMap::change_directory(std::string_view dos_path) {
  LocatedPath r;
  if (int err = locate(dos_path, &r); err != 0) return err;
  struct stat st;
  if (!r.exists() || stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
  // Stored only after every check has passed, so a failed change leaves the old directory current.
  current_dirs_[r.drive] = r.components;
  return 0;
}

std::string DosPathMap::full_path(const LocatedPath& r) {
  std::string out(1, static_cast<char>('A' + r.drive));
  out += ":";
  for (const std::string& c : r.components) out += "\\" + c;
  // Without the backslash the root would read "C:", which resolve takes as the current directory
  // of C:.
  if (r.components.empty()) out += "\\";
  return out;
}

}  // namespace tw
