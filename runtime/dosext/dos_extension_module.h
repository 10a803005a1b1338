#pragma once
// The binary module of DOS extension procedures: the state the module keeps between
// calls and its nine procedures and functions, which work on the caller's variables.
// dos_extension_procedures.h puts them into the procedure table.
//
// SPOOL, SETDIR, NEXTDIR, REMOVEDIR and MAKEDIR set the error code to 0 when they
// start and to a DOS error number (1-18) when a service fails; COMMAND_LINE and
// ENVIRONMENT leave the error code alone and give "" when they find nothing. Nothing
// here stops the program on failure.
//
// Every string parameter is first copied into a work buffer of 128 characters (its
// bytes, trailing blanks removed, read up to a zero byte as DOS reads a name); a
// parameter longer than 128 bytes is refused with the error code each procedure names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "runtime/core/runtime.h"
#include "runtime/core/value.h"

namespace tw {

class DosExtensionModule {
 public:
  static constexpr std::size_t kWorkBufferSize = 128;
  static constexpr std::size_t kMaxEnvironmentName = 255;
  // Directory searches match hidden and system files and subdirectories besides
  // ordinary files.
  static constexpr std::uint8_t kSearchAttributes = kAttrHidden | kAttrSystem | kAttrDirectory;

  // environment: the program's environment block, one "NAME=value" entry each.
  DosExtensionModule(Runtime& rt, std::vector<std::string> environment);

  // SPOOL(file name): hands the file to the printer device, which stands in for the
  // resident print spooler. Error 2 for a name longer than 128 bytes or a missing
  // file, the DOS error of a failed read, 5 for a printer failure of 8-12, else the
  // printer's error.
  void SPOOL(const ValueRef& file_name);
  // SETDIR(pattern, buffer): starts a directory search (attribute mask 16h) and fills
  // the 43-byte buffer (find_buffer_format.h) with the first entry. Error 3 for a
  // pattern longer than 128 bytes (no search started); otherwise the DOS error of the
  // search (2 or 18 nothing matches, 3 no such directory, 15 no such drive), which the
  // first NEXTDIR repeats.
  void SETDIR(const ValueRef& pattern, const ValueRef& buffer);
  // NEXTDIR(buffer): the first call after SETDIR delivers SETDIR's entry (already in
  // the buffer) or repeats its error; later calls fill the buffer with the next entry.
  // Error 18 after the last entry, or for a buffer that holds no search of SETDIR's.
  void NEXTDIR(const ValueRef& buffer);
  // REMOVEDIR(path) and MAKEDIR(path): error 3 for a path longer than 128 bytes, else
  // the DOS error of removing or creating the directory.
  void REMOVEDIR(const ValueRef& path);
  void MAKEDIR(const ValueRef& path);
  // GODOS(exit code): ends the program through the exit list with the low byte of the
  // 16-bit value as exit code. Does not return.
  [[noreturn]] void GODOS(const ValueRef& exit_code);
  // BOOT: ends the program through the exit list with exit code 0. A restart of the
  // machine is not something a program may do on this system. Does not return.
  [[noreturn]] void BOOT();
  // COMMAND_LINE: the command tail as DOS keeps it (a blank in front of the first
  // argument), trailing blanks removed; "" for an empty tail.
  std::string COMMAND_LINE() const;
  // ENVIRONMENT(name): the value of the entry that begins with the name upper-cased
  // and "=", compared byte for byte; "" when there is none or the name is longer than
  // 255 bytes.
  std::string ENVIRONMENT(const ValueRef& name);

 private:
  // Copies a string parameter into the work buffer; false when it is longer than 128.
  bool copy_parameter(const ValueRef& parameter);
  // Writes the search state into the buffer's reserved bytes.
  void write_search_state(const ValueRef& buffer) const;
  // True when the buffer's reserved bytes hold the current search.
  bool holds_search(const ValueRef& buffer) const;
  // Writes the entry into the buffer (name blank-filled) and the search state.
  void write_entry(const ValueRef& buffer, const DosFindEntry& entry) const;

  Runtime& rt_;
  std::string work_;  // the work buffer's text, at most 128 characters
  // Directory search: the pending-first mark, the saved result of the last SETDIR, the
  // drive and pattern it searched and the search itself.
  bool pending_first_ = false;
  std::uint16_t saved_result_ = 0;
  std::uint8_t search_drive_ = 0;  // 1 = A:
  std::string search_pattern_;
  DosFindState search_;
  std::vector<std::string> environment_;
  // ENVIRONMENT: the name looked for ("PATH=") and the length of the last value found.
  std::string name_buffer_;
  std::size_t value_length_ = 0;
};

}  // namespace tw
