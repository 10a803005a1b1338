/*
 * Builds the results of the string operations on plain strings and composes the current path from
 * what the drives report. Each operation cuts its input or its target width to kMaxStringValue, so
 * results stay within that limit. The path query comes in two layers: current_path returns an
 * error number, and path turns that into the runtime's error code.
 */
#include "runtime/core/string_ops.h"

#include "platform/drives.h"
#include "runtime/core/runtime.h"

namespace tw {
namespace {

// Turns an optional length into a real width: a negative n selects the caller's own length, and
// both are limited to 255, so 300 gives 255.
std::size_t capped(int n, std::size_t own) {
  if (n < 0) return own < kMaxStringValue ? own : kMaxStringValue;
  return static_cast<std::size_t>(n) < kMaxStringValue ? static_cast<std::size_t>(n)
                                                       : kMaxStringValue;
}

std::string_view cut(std::string_view s) { return s.substr(0, kMaxStringValue); }

}  // namespace

std::string concat(std::string_view a, std::string_view b) {
  std::string out(cut(a));
  // The first cut keeps out.size() at 255 or less, so this subtraction can't wrap below zero.
  out.append(b.substr(0, kMaxStringValue - out.size()));
  return out;
}

std::string clip(std::string_view s) {
  s = cut(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string upper(std::string_view s, int n) {
  std::string out(cut(s));
  out.resize(capped(n, out.size()), ' ');
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string center(std::string_view s, int n) {
  const std::size_t width = capped(n, s.size());
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(width, ' ');
  std::string_view text = s.substr(first, s.find_last_not_of(' ') - first + 1);
  text = text.substr(0, width);
  const std::size_t spare = width - text.size();
  // For "ab" in 5 columns the spare is 3, so 2 blanks go left and 1 goes right: "  ab ".
  const std::size_t left = spare - spare / 2;  // the odd blank goes to the left
  std::string out(left, ' ');
  out += text;
  out.resize(width, ' ');
  return out;
}

std::string all(std::string_view s, int n) {
  const std::size_t width = capped(n, kMaxStringValue);
  // An empty s has to leave here, since the loop below would never grow the result.
  if (s.empty()) return std::string(width, ' ');
  std::string out;
  out.reserve(width);
  while (out.size() < width) out.append(s.substr(0, width - out.size()));
  return out;
}

int current_path(const Drives& drives, std::string* out) {
  const int drive = drives.current_drive();
  std::string dir;
  // On failure *out is left untouched.
  if (const int rc = drives.current_directory(drive, &dir); rc != 0) return rc;
  std::string result;
  result += static_cast<char>('A' + drive);
  result += ':';
  // The directory may come with or without its leading backslash; the result has exactly one after
  // the colon in both cases.
  if (dir.empty() || dir.front() != '\\') result += '\\';
  result += dir;
  while (result.size() > 3 && result.back() == '\\') result.pop_back();
  *out = result.substr(0, kMaxStringValue);
  return 0;
}

std::string path(Runtime& rt) {
  std::string result;
  const int rc = current_path(rt.drives(), &result);
  if (rc != 0) {
    rt.set_error(static_cast<std::uint16_t>(rc));
    return {};
  }
  rt.clear_error();
  return result;
}

}  // namespace tw
