#pragma once
// The string operations. Every result is a STRING value: at most 255 characters (longer
// results are cut). Blank means the character 0x20; letters are the ASCII a to z only.

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

class Runtime;
class Drives;

constexpr std::size_t kMaxStringValue = 255;

// a & b: a followed by b, cut to 255 characters.
std::string concat(std::string_view a, std::string_view b);
// `clip`(s): s without trailing blanks.
std::string clip(std::string_view s);
// `upper`(s [, n]): a-z turned into A-Z, padded with blanks (or cut) to n characters;
// n < 0 means s's own length.
std::string upper(std::string_view s, int n = -1);
// `center`(s [, n]): n characters (default s's own length) with s's text from its
// first to its last non-blank character centred between blanks, the odd blank on the
// left; text longer than n is cut to n. An all-blank s gives n blanks.
std::string center(std::string_view s, int n = -1);
// `all`(s [, n]): s repeated until n characters (default 255); an empty s gives blanks.
std::string all(std::string_view s, int n = 255);

// `path`: the current drive and directory, "C:\" at the root, "C:\DIR\SUB" below.
// Clears the error code, or sets it to the DOS error number when the directory cannot
// be read (the result is then "").
std::string path(Runtime& rt);
// The same from the drives: returns 0 and stores the path, or the DOS error number.
int current_path(const Drives& drives, std::string* out);

}  // namespace tw
