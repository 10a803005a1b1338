#pragma once
// The halt text of a fatal error and the dump file it is written to.
//
// Halt text, four lines each ended by CR LF:
//   "QUENTAR <version>"
//   the file name involved (or an empty line)
//   "ERROR CODE:<code> <message>"   message: the table text, the carried text for 999,
//                                   "** INTERNAL ERROR **" above 60
//   "DOS ERROR :<n> <message>"      the last DOS error and its table text; 0 and no text
//                                   when it equals the error code or is 0, and
//                                   "UNKNOWN DOS ERROR" for a number above 18
//
// Dump file: QUENTAR.DMP in the current directory. The first halt text of a run
// creates (empties) it, later ones of the same run are appended.

#include <cstdint>
#include <string>
#include <string_view>

namespace tw {

class Drives;

inline constexpr std::string_view kRuntimeVersion = "1.00";
inline constexpr std::string_view kDumpFileName = "QUENTAR.DMP";

// The halt text for a fatal error.
std::string halt_text(std::uint16_t code, std::string_view file_name, std::uint16_t last_dos_error,
                      std::string_view carried_text);

class DumpFile {
 public:
  // Writes text to the dump file: the first call of a run creates or empties the file,
  // later calls append. Returns 0, or the DOS error that kept it from being written
  // (the halt goes on without it).
  int write(Drives& drives, std::string_view text);

 private:
  bool started_ = false;
};

}  // namespace tw
