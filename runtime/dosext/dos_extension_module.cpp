/*
 * Gives a program DOS services: printing a file, walking a directory, making and removing
 * directories, ending the program, and reading its command line and environment. File and path
 * parameters pass through copy_parameter into the shared work_, and failures are reported through
 * the run time's error code, which those calls clear first. SETDIR performs the first find itself,
 * and the first NEXTDIR only repeats its outcome. Later NEXTDIR calls search on from the position
 * stored in the caller's buffer, provided its header still matches the drive and pattern of the
 * latest SETDIR.
 */
#include "runtime/dosext/dos_extension_module.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/dos_name.h"
#include "runtime/core/error_codes.h"
#include "runtime/dosext/find_buffer_format.h"

namespace tw {
namespace {

// Writes bytes into the buffer at offset, as far as the buffer reaches.
void put_bytes(const ValueRef& buffer, std::size_t offset, const void* bytes, std::size_t n) {
  // Testing the offset first also keeps the subtraction below from wrapping. Writing 13 bytes at
  // offset 30 of a 40-byte buffer copies 10.
  if (buffer.data == nullptr || offset >= buffer.size) return;
  std::memcpy(buffer.data + offset, bytes, std::min<std::size_t>(n, buffer.size - offset));
}

// Low byte first: 0x1234 is stored as 34 12. A buffer that ends between the two receives just the
// low byte.
void put_word(const ValueRef& buffer, std::size_t offset, std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  put_bytes(buffer, offset, b, 2);
}

// Needs both bytes inside the buffer; otherwise the word reads as 0.
std::uint16_t get_word(const ValueRef& buffer, std::size_t offset) {
  if (buffer.data == nullptr || offset + 2 > buffer.size) return 0;
  return static_cast<std::uint16_t>(buffer.data[offset] | (buffer.data[offset + 1] << 8));
}

// The name part of a search pattern: what follows the last "\" or the drive's colon.
std::string_view name_part(std::string_view pattern) {
  // "A:\DOS\*.TXT" gives "*.TXT" and "B:*.C" gives "*.C". A pattern ending in a separator gives an
  // empty name.
  const std::size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string_view::npos) return pattern.substr(cut + 1);
  if (pattern.size() >= 2 && pattern[1] == ':') return pattern.substr(2);
  return pattern;
}

// Printer failures that DOS's spooler reports as out of memory, a bad environment or
// format, or a bad access code count as "ACCESS DENIED".
std::uint16_t spool_error(int printer_error) {
  if (printer_error >= 8 && printer_error <= 12) return err::kAccessDenied;
  return static_cast<std::uint16_t>(printer_error);
}

}  // namespace

// The environment is taken over once, here; later lookups search this list.
DosExtensionModule::DosExtensionModule(Runtime& rt, std::vector<std::string> environment)
    : rt_(rt), environment_(std::move(environment)) {}

// Returns false, with work_ unchanged, when the parameter is larger than the work buffer; each
// caller chooses its own error for that. Blanks are stripped before the cut at the zero byte, so
// blanks directly in front of a zero are kept. A null parameter gives an empty name.
bool DosExtensionModule::copy_parameter(const ValueRef& parameter) {
  if (parameter.size > kWorkBufferSize) return false;
  std::string bytes =
      parameter.data == nullptr
          ? std::string()
          : std::string(reinterpret_cast<const char*>(parameter.data), parameter.size);
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  // DOS reads a name up to its terminating zero.
  work_ = bytes.substr(0, bytes.find('\0'));
  return true;
}

// --- SPOOL -------------------------------------------------------------------------

void DosExtensionModule::SPOOL(const ValueRef& file_name) {
  rt_.clear_error();
  if (!copy_parameter(file_name)) {
    rt_.set_error(err::kFileNotFound);
    return;
  }
  Drives& drives = rt_.drives();
  DosHandle handle = -1;
  if (const int rc = drives.open(work_, OpenMode::kRead, &handle); rc != 0) {
    rt_.set_error(static_cast<std::uint16_t>(rc));
    return;
  }
  PrinterDevice& printer = rt_.printer();
  std::array<char, 4096> chunk;
  int failure = 0;
  for (;;) {
    std::size_t done = 0;
    if (const int rc = drives.read(handle, chunk.data(), chunk.size(), &done); rc != 0) {
      // A read error keeps its own code; just the printer's codes go through spool_error.
      failure = rc;
      break;
    }
    // A successful read of no bytes marks the end of the file.
    if (done == 0) break;
    if (const int rc = printer.write(chunk.data(), done); rc != 0) {
      failure = spool_error(rc);
      break;
    }
  }
  // Both failures leave the loop by break, so the file is closed on every path after a successful
  // open.
  drives.close(handle);
  if (failure == 0) {
    // Output may still fail while being flushed, so this result counts too; after an earlier
    // failure the flush is skipped.
    if (const int rc = printer.flush(); rc != 0) failure = spool_error(rc);
  }
  if (failure != 0) rt_.set_error(static_cast<std::uint16_t>(failure));
}

// --- SETDIR and NEXTDIR ---------------------------------------------------------------

void DosExtensionModule::SETDIR(const ValueRef& pattern, const ValueRef& buffer) {
  rt_.clear_error();
  if (!copy_parameter(pattern)) {
    rt_.set_error(err::kPathNotFound);
    return;
  }
  // Set before the search so that a failed start is also repeated by the first NEXTDIR.
  pending_first_ = true;
  saved_result_ = 0;
  search_pattern_ = dos_upper(name_part(work_));
  // Drives are numbered from 1 here: "b:*.*" gives 2. Without a drive letter the current drive is
  // used, which counts from 0 and so needs the 1 added.
  search_drive_ = static_cast<std::uint8_t>(
      work_.size() >= 2 && work_[1] == ':' && std::isalpha(static_cast<unsigned char>(work_[0]))
          ? std::toupper(static_cast<unsigned char>(work_[0])) - 'A' + 1
          : rt_.drives().current_drive() + 1);
  DosFindEntry entry;
  const int rc = rt_.drives().find_first(work_, kSearchAttributes, &search_, &entry);
  if (rc != 0) {
    // Nothing is left to find after a failed start.
    search_ = DosFindState{};
    // Only the reserved header is written, so any entry fields beyond it keep their old contents.
    write_search_state(buffer);
    saved_result_ = static_cast<std::uint16_t>(rc);
    rt_.set_error(saved_result_);
    return;
  }
  write_entry(buffer, entry);
}

void DosExtensionModule::NEXTDIR(const ValueRef& buffer) {
  rt_.clear_error();
  // SETDIR has already put the first entry in its buffer, so this call leaves the buffer alone and
  // just reports the saved result.
  if (pending_first_) {
    pending_first_ = false;
    if (saved_result_ != 0) rt_.set_error(saved_result_);
    return;
  }
  if (!holds_search(buffer)) {
    rt_.set_error(err::kNoMoreFiles);
    return;
  }
  // The position comes from the buffer rather than from search_, so a program that puts back an
  // earlier copy of it resumes from there.
  search_.next_index = get_word(buffer, find_buffer::kNextEntry);
  DosFindEntry entry;
  if (const int rc = rt_.drives().find_next(&search_, &entry); rc != 0) {
    rt_.set_error(static_cast<std::uint16_t>(rc));
    return;
  }
  write_entry(buffer, entry);
}

void DosExtensionModule::write_search_state(const ValueRef& buffer) const {
  std::array<std::uint8_t, find_buffer::kReservedSize> reserved{};
  reserved[find_buffer::kDrive] = search_drive_;
  const std::array<char, 11> form = dos_directory_form(search_pattern_);
  std::memcpy(reserved.data() + find_buffer::kPattern, form.data(), find_buffer::kPatternSize);
  reserved[find_buffer::kSearchAttributes] = kSearchAttributes;
  // The header has two bytes for the position; a larger index is held at 0xFFFF instead of
  // wrapping to a low one.
  const auto next = static_cast<std::uint16_t>(std::min<std::size_t>(search_.next_index, 0xFFFF));
  reserved[find_buffer::kNextEntry] = static_cast<std::uint8_t>(next);
  reserved[find_buffer::kNextEntry + 1] = static_cast<std::uint8_t>(next >> 8);
  put_bytes(buffer, 0, reserved.data(), reserved.size());
}

// The stored position is used only if the whole header fits and its drive, pattern and attributes
// are those of the current search. The position itself is not compared, as it changes with each
// entry.
bool DosExtensionModule::holds_search(const ValueRef& buffer) const {
  if (buffer.data == nullptr || buffer.size < find_buffer::kReservedSize) return false;
  const std::array<char, 11> form = dos_directory_form(search_pattern_);
  return buffer.data[find_buffer::kDrive] == search_drive_ &&
         std::memcmp(buffer.data + find_buffer::kPattern, form.data(), find_buffer::kPatternSize) ==
             0 &&
         buffer.data[find_buffer::kSearchAttributes] == kSearchAttributes;
}

// Runs after the find has updated search_, so the header already carries the position to continue
// from. Each field is clipped separately, and a short buffer receives as many as it can hold.
void DosExtensionModule::write_entry(const ValueRef& buffer, const DosFindEntry& entry) const {
  write_search_state(buffer);
  put_bytes(buffer, find_buffer::kAttribute, &entry.attributes, 1);
  put_word(buffer, find_buffer::kTime, entry.dos_time);
  put_word(buffer, find_buffer::kDate, entry.dos_date);
  const std::uint8_t size[4] = {
      static_cast<std::uint8_t>(entry.size), static_cast<std::uint8_t>(entry.size >> 8),
      static_cast<std::uint8_t>(entry.size >> 16), static_cast<std::uint8_t>(entry.size >> 24)};
  put_bytes(buffer, find_buffer::kSize, size, 4);
  // The name as DOS gives it is followed by a zero; the zero and what follows it
  // become blanks, so that the name reads as a blank-padded string of 13.
  std::string name = entry.name.substr(0, find_buffer::kNameSize - 1);
  // At least one blank always follows the name: "README.TXT" is padded with three.
  name.resize(find_buffer::kNameSize, ' ');
  put_bytes(buffer, find_buffer::kName, name.data(), name.size());
}

// --- REMOVEDIR and MAKEDIR --------------------------------------------------------------

void DosExtensionModule::REMOVEDIR(const ValueRef& path) {
  rt_.clear_error();
  if (!copy_parameter(path)) {
    rt_.set_error(err::kPathNotFound);
    return;
  }
  if (const int rc = rt_.drives().remove_directory(work_); rc != 0) {
    rt_.set_error(static_cast<std::uint16_t>(rc));
  }
}

void DosExtensionModule::MAKEDIR(const ValueRef& path) {
  rt_.clear_error();
  if (!copy_parameter(path)) {
    rt_.set_error(err::kPathNotFound);
    return;
  }
  if (const int rc = rt_.drives().make_directory(work_); rc != 0) {
    rt_.set_error(static_cast<std::uint16_t>(rc));
  }
}

// --- GODOS and BOOT -----------------------------------------------------------------------

void DosExtensionModule::GODOS(const ValueRef& exit_code) {
  // Keeps the low 8 bits of the exit code: 256 becomes 0 and -1 becomes 255.
  rt_.end_program(value_to_long(exit_code) & 0xFF);
}

void DosExtensionModule::BOOT() { rt_.end_program(0); }

// --- COMMAND_LINE and ENVIRONMENT ------------------------------------------------------

std::string DosExtensionModule::COMMAND_LINE() const {
  const std::string& typed = rt_.options().command_tail;
  if (typed.empty()) return {};
  // DOS keeps the blank that separated the program's name from its first argument;
  // the tail holds at most 127 characters.
  std::string tail = (" " + typed).substr(0, kWorkBufferSize - 1);
  while (!tail.empty() && tail.back() == ' ') tail.pop_back();
  // "A B  " comes back as " A B", and a tail of nothing but blanks as an empty string.
  return tail;
}

std::string DosExtensionModule::ENVIRONMENT(const ValueRef& name) {
  if (name.size > kMaxEnvironmentName || name.data == nullptr) return {};
  name_buffer_.assign(reinterpret_cast<const char*>(name.data), name.size);
  while (!name_buffer_.empty() && name_buffer_.back() == ' ') name_buffer_.pop_back();
  // The "=" makes the comparison cover the whole name, so "PATH" cannot match "PATHEXT=...". A
  // name already ending in "=" is left as it is.
  if (name_buffer_.empty() || name_buffer_.back() != '=') name_buffer_ += '=';
  // Only the requested name is raised to capitals, so an entry whose own name has small letters is
  // not found.
  for (char& c : name_buffer_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Stays 0 when no entry matches.
  value_length_ = 0;
  for (const std::string& entry : environment_) {
    // An entry that does not fit the work buffer with its terminating zero cannot be
    // delivered; it is passed over.
    if (entry.size() >= kWorkBufferSize) continue;
    if (entry.compare(0, name_buffer_.size(), name_buffer_) != 0) continue;
    // The first match wins. The value replaces whatever name work_ held, and the caller receives a
    // copy.
    work_ = entry.substr(name_buffer_.size());
    value_length_ = work_.size();
    return work_;
  }
  return {};
}

}  // namespace tw
