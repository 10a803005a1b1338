/*
 * Turns the run time's last error code into return values, message texts and program stops. The
 * helpers read that code rather than take it as an argument, so they belong directly after the
 * file statement they report on, before another statement replaces it.
 */
#include "app/shell/statements.h"

#include "runtime/storage/file_name.h"

namespace tw::app {

std::uint16_t open_or_create(Runtime& rt, RecordFile& file) {
  file.open();
  // Only a missing file is created; after any other failure, such as a lock, the file is left
  // alone and the open's code is returned.
  if (rt.error_code() == err::kFileNotFound) file.create();
  return rt.error_code();
}

std::string register_open_message(Runtime& rt) {
  if (rt.error_code() == err::kFileIsAlreadyLocked) return "Register in use by another program";
  return std::string(rt.error_message());
}

std::string register_open_message(Runtime& rt, const RecordFile& reg, std::size_t width) {
  if (rt.error_code() == err::kFileIsAlreadyLocked) return register_open_message(rt);
  return file_error_message(rt, reg, width);
}

bool stop_on_error(Runtime& rt) {
  if (!failed(rt)) return false;
  rt.program_stop(rt.error_message());
  return true;
}

std::string file_error_message(Runtime& rt, const RecordFile& file, std::size_t width) {
  const std::string declared = file.declaration().name.current();
  // Cuts the trailing blanks. For an all-blank name find_last_not_of gives npos, and npos + 1
  // wraps to 0, which leaves an empty name.
  std::string name = declared.substr(0, declared.find_last_not_of(' ') + 1);
  std::string full;
  if (make_full_file_name(rt.drives(), name, &full)) name = full;
  const std::string reason = ": " + rt.error_message();
  if (width == 0 || name.size() + reason.size() <= width) return name + reason;
  // Shorter forms of the name: without drive and directory, then without extension;
  // the reason is cut only when even that does not fit.
  const std::size_t last_part = name.find_last_of("\\:");
  // "C:\DATA\HOME.REG" becomes "HOME.REG" here and, if still too long, "HOME" below. With the
  // directory gone first, a dot in its name cannot end the name early.
  if (last_part != std::string::npos) name.erase(0, last_part + 1);
  if (name.size() + reason.size() > width) name = name.substr(0, name.find('.'));
  std::string short_form = name + reason;
  if (short_form.size() > width) short_form.resize(width);
  return short_form;
}

bool stop_on_file_error(Runtime& rt, const RecordFile& file) {
  if (rt.error_code() == err::kNone) return false;
  rt.program_stop(file_error_message(rt, file));
  return true;
}

bool open_or_stop(Runtime& rt, RecordFile& file) {
  if (file.is_open()) return true;
  file.open();
  return !stop_on_file_error(rt, file);
}

}  // namespace tw::app
