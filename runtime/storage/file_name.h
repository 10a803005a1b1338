#pragma once
// File names of record files: the declared name made into a checked full DOS path, and
// the names of the sibling files (key files, indexes, memo, temporary files) that share
// its path with another extension.

#include <string>
#include <string_view>

#include "platform/drives.h"
#include "runtime/core/status.h"

namespace tw {

// The declared name with trailing blanks removed, upper-cased and ".DAT" appended when
// its last component has no extension. Not yet checked.
std::string normalize_file_name(std::string_view declared);

// True when a normalized name is acceptable: an optional drive letter and colon, then
// components separated by "\" or "/", each "." or ".." or 1 to 8 name characters
// optionally followed by "." and up to 3 more (letters, digits and ! # $ % & ' ( ) - @ _
// { } `). A leading separator makes the path absolute.
bool is_valid_file_name(std::string_view name);

// On success stores the full path ("C:\DIR\FILE.DAT") of a declared name and returns
// ok. On failure returns 45 "INVALID FILENAME" for a name that is not valid, or the
// drive's error (3, 15) when the path cannot be resolved.
Status make_full_file_name(const Drives& drives, std::string_view declared, std::string* full);

// The extension of the key file (index = false) or index file of the n-th key or index
// of a file (n from 1): "K" or "I", then n div 36 and n mod 36 as 0-9, A-Z ("K01",
// "K0A", "K10"). REQUIRES: 1 <= n < 1296.
std::string key_file_extension(int n, bool index);

// The full path with its extension replaced (ext without the dot, e.g. "T00").
std::string sibling_file_name(std::string_view full_path, std::string_view ext);

// Extensions of the sibling files.
inline constexpr std::string_view kMemoExtension = "MEM";
inline constexpr std::string_view kPackDataExtension = "T00";
inline constexpr std::string_view kPackMemoExtension = "M00";
inline constexpr std::string_view kSortExtension = "KTP";
inline constexpr std::string_view kLogExtension = "LOG";
// CREATE writes the new data file under this name and then puts it in place.
inline constexpr std::string_view kNewDataExtension = "NEW";

}  // namespace tw
