/*
 * Turns a declared file name into a checked full path and derives the names of sibling files from
 * such a path. A declared name is first normalized, then checked, and only then given to the
 * drives to be resolved. The check accepts upper-case letters only, so it depends on normalization
 * having run first. Sibling names keep the path and change just the extension of the last
 * component.
 */
#include "runtime/storage/file_name.h"

#include <cstddef>

#include "runtime/core/error_codes.h"

namespace tw {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kMarks = "!#$%&'()-@_{}`";
  return kMarks.find(c) != std::string_view::npos;
}

// Position just after the last separator or drive colon: where the last component starts.
std::size_t last_component_start(std::string_view path) {
  // A colon counts only at index 1, as the drive colon. "C:\DIR.X\FILE" gives 9, so the dot in the
  // directory is not taken for an extension.
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (is_separator(path[i]) || (i == 1 && path[i] == ':')) start = i + 1;
  }
  return start;
}

bool is_valid_component(std::string_view c) {
  if (c == "." || c == "..") return true;
  std::size_t dot = c.find('.');
  std::string_view base = c.substr(0, dot);
  // The split is at the first dot, so a second one lands in the extension and fails the character
  // check: "A.B.C" leaves "B.C".
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : c.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (char ch : base) {
    if (!is_name_char(ch)) return false;
  }
  for (char ch : ext) {
    if (!is_name_char(ch)) return false;
  }
  return true;
}

char base36_digit(int d) { return static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10); }

}  // namespace

std::string normalize_file_name(std::string_view declared) {
  std::size_t end = declared.find_last_not_of(' ');
  std::string name(end == std::string_view::npos ? std::string_view{}
                                                 : declared.substr(0, end + 1));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // A closing dot counts as an extension, so "FILE." stays as it is. A blank name becomes ".DAT",
  // which is_valid_file_name() refuses for its empty base.
  if (name.find('.', last_component_start(name)) == std::string::npos) name += ".DAT";
  return name;
}

bool is_valid_file_name(std::string_view name) {
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] < 'A' || rest[0] > 'Z') return false;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && is_separator(rest[0])) rest.remove_prefix(1);
  while (true) {
    std::size_t sep = 0;
    while (sep < rest.size() && !is_separator(rest[sep])) ++sep;
    // An empty component fails, which rules out doubled and trailing separators and a bare "C:".
    if (!is_valid_component(rest.substr(0, sep))) return false;
    if (sep == rest.size()) return true;
    rest.remove_prefix(sep + 1);
  }
}

Status make_full_file_name(const Drives& drives, std::string_view declared, std::string* full) {
  std::string name = normalize_file_name(declared);
  if (!is_valid_file_name(name)) return Status::error(err::kInvalidFilename);
  int err = drives.full_path(name, full);
  if (err != 0) return Status::error(static_cast<std::uint16_t>(err));
  return Status::ok();
}

std::string key_file_extension(int n, bool index) {
  std::string ext(1, index ? 'I' : 'K');
  // For n = 46 the digits are 46 / 36 = 1 and 46 % 36 = 10, giving "K1A".
  ext += base36_digit((n / 36) % 36);
  ext += base36_digit(n % 36);
  return ext;
}

std::string sibling_file_name(std::string_view full_path, std::string_view ext) {
  std::size_t start = last_component_start(full_path);
  std::size_t dot = full_path.find('.', start);
  std::string out(full_path.substr(0, dot));
  out += '.';
  out += ext;
  return out;
}

}  // namespace tw
