#pragma once
// The full name of a file in the register directory: the directory typed in the Path
// field joined to a file name.

#include <string>
#include <string_view>

namespace tw::app {

// The directory without trailing blanks, a "\" unless it already ends in one (the
// root directory "C:\" does), and the name without trailing blanks:
// ("C:\", "HOME.REG") -> "C:\HOME.REG", ("C:\DATA", "*.REG") -> "C:\DATA\*.REG".
std::string register_path(std::string_view directory, std::string_view name);

}  // namespace tw::app
