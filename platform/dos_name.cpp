/*
 * Checks, cuts and matches 8.3 names as plain text, without touching the disk. Matching turns
 * pattern and name into the same 11-character form through dos_directory_form and compares them
 * position by position. Cutting does not validate, so a result of truncate_8_3 can still hold
 * characters that fits_8_3 refuses.
 */
#include "platform/dos_name.h"

#include <cstring>

namespace tw {
namespace {

bool refused_character(unsigned char c) {
  // Bytes from 0x80 up are refused here, although valid_component in dos_path_map.cpp accepts them
  // in paths.
  return c <= ' ' || c >= 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr;
}

}  // namespace

std::string dos_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool fits_8_3(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext}) {
    for (char c : part) {
      // The dot test catches a second dot: "A.B.C" splits into "A" and "B.C", which pass the
      // length checks.
      if (c == '.' || refused_character(static_cast<unsigned char>(c))) return false;
    }
  }
  return true;
}

std::string truncate_8_3(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  std::size_t dot = name.find('.');
  std::string base(name.substr(0, dot).substr(0, 8));
  if (dot == std::string_view::npos) return dos_upper(base);
  std::string_view ext = name.substr(dot + 1);
  ext = ext.substr(0, ext.find('.')).substr(0, 3);
  if (ext.empty()) return dos_upper(base);
  return dos_upper(base + "." + std::string(ext));
}

std::array<char, 11> dos_directory_form(std::string_view name) {
  std::array<char, 11> form;
  form.fill(' ');
  if (name == "." || name == "..") {
    for (std::size_t i = 0; i < name.size(); ++i) form[i] = '.';
    return form;
  }
  std::size_t dot = name.find('.');
  auto fill = [&form](std::string_view part, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      char c = part[i];
      if (c == '*') {
        for (std::size_t j = i; j < width; ++j) form[start + j] = '?';
        return;
      }
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      form[start + i] = c;
    }
  };
  fill(name.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(name.substr(dot + 1), 8, 3);
  return form;
}

bool dos_name_matches(std::string_view pattern, std::string_view name) {
  std::array<char, 11> p = dos_directory_form(pattern);
  std::array<char, 11> n = dos_directory_form(name);
  for (std::size_t i = 0; i < 11; ++i) {
    // Only the pattern's ? is a wildcard; a ? in name is compared as an ordinary character.
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace tw
