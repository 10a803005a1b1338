/*
 * Builds the report of a fatal error and stores it on disk. halt_text() only composes a string;
 * DumpFile::write() takes a finished text and opens and closes the file around it. A flag links
 * the writes, so the halts of one run have to go through the same DumpFile object.
 */
#include "runtime/core/halt_text.h"

#include <cstdio>

#include "platform/drives.h"
#include "runtime/core/error_table.h"

namespace tw {

std::string halt_text(std::uint16_t code, std::string_view file_name, std::uint16_t last_dos_error,
                      std::string_view carried_text) {
  std::string code_text;
  if (code == kErrorWithText) {
    code_text = std::string(carried_text);
  } else if (code > kLastTableError) {
    code_text = "** INTERNAL ERROR **";
  } else {
    code_text = std::string(error_table_text(code));
  }
  int dos_number = last_dos_error;
  std::string_view dos_text;
  if (last_dos_error == code || last_dos_error == 0) {
    dos_number = 0;
  } else if (last_dos_error <= 18) {
    dos_text = error_table_text(last_dos_error);
  } else {
    dos_text = "UNKNOWN DOS ERROR";
  }
  std::string text = "QUENTAR ";
  text += kRuntimeVersion;
  text += "\r\n";
  text += file_name;
  text += "\r\nERROR CODE:" + std::to_string(code) + " " + code_text;
  text += "\r\nDOS ERROR :" + std::to_string(dos_number) + " ";
  text += dos_text;
  text += "\r\n";
  return text;
}

int DumpFile::write(Drives& drives, std::string_view text) {
  DosHandle handle = -1;
  int err = 0;
  if (!started_) {
    err = drives.create(kDumpFileName, &handle);
  } else {
    err = drives.open(kDumpFileName, OpenMode::kWrite, &handle);
    if (err == 2) err = drives.create(kDumpFileName, &handle);  // removed since
    std::uint32_t position = 0;
    if (err == 0) err = drives.seek(handle, 0, SeekFrom::kEnd, &position);
  }
  // The handle decides here, not err: after a failed seek the file is open and still has to be
  // closed below.
  if (handle < 0) return err;
  // Stays false after a failed create, so the next call tries to create the file again.
  started_ = true;
  std::size_t done = 0;
  if (err == 0) err = drives.write(handle, text.data(), text.size(), &done);
  const int close_err = drives.close(handle);
  return err != 0 ? err : close_err;
}

}  // namespace tw
