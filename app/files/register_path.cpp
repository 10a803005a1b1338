/*
 * Joins a directory and a file name, both without trailing blanks.
 */
#include "app/files/register_path.h"

#include "runtime/core/string_ops.h"

namespace tw::app {

std::string register_path(std::string_view directory, std::string_view name) {
  std::string path = clip(directory);
  // The empty test guards back(); a blank directory gives "\HOME.REG".
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + clip(name);
}

}  // namespace tw::app
