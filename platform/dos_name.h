#pragma once
// DOS file names: upper-casing, the 8.3 form (at most eight characters, a dot and at
// most three), and matching a name against a search pattern with ? and * the way DOS
// does it: both are expanded to the 11-character blank-padded directory form (a *
// fills the rest of its part with ?), and ? matches any character, a padding blank
// included. So "*.*" matches every name, "*" only names without an extension, and
// "A?.DAT" matches "A.DAT" and "AB.DAT".

#include <array>
#include <string>
#include <string_view>

namespace tw {

// ASCII letters upper-cased; every other byte unchanged.
std::string dos_upper(std::string_view text);

// True when name (compared upper-cased) is a valid 8.3 name of printable ASCII without
// the characters DOS refuses (blank and " * + , / : ; < = > ? [ \ ] |). "." and ".."
// are not names.
bool fits_8_3(std::string_view name);

// The name cut to 8.3 as DOS cuts an over-long component ("LONGFILENAME.TEXT" ->
// "LONGFILE.TEX"), upper-cased. "." and ".." are returned unchanged.
std::string truncate_8_3(std::string_view name);

// The 11-character directory form of a name or pattern ("AB.C" -> "AB      C  ",
// "*.D*" -> "????????D??"). "." and ".." give ".          " and "..         ".
std::array<char, 11> dos_directory_form(std::string_view name);

// True when name matches the pattern (both compared upper-cased).
bool dos_name_matches(std::string_view pattern, std::string_view name);

}  // namespace tw
