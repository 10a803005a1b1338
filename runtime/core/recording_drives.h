#pragma once
// The drives as the run time hands them out: every call goes on to the platform's
// drives unchanged, and the DOS error of the last call that failed is kept, because the
// halt text names it ("DOS ERROR :2 FILE NOT FOUND") whatever statement made the call.
// A later call that succeeds leaves the kept error as it is.

#include <cstdint>

#include "platform/drives.h"

namespace tw {

class RecordingDrives final : public Drives {
 public:
  // Passes every call to drives and stores each failure's DOS error in *last_error.
  // Both must outlive this object.
  RecordingDrives(Drives& drives, std::uint16_t* last_error)
      : drives_(drives), last_error_(last_error) {}

  void set_critical_error_handler(CriticalErrorHandler* handler) override {
    drives_.set_critical_error_handler(handler);
  }
  int current_drive() const override { return drives_.current_drive(); }
  int set_current_drive(int drive) override { return note(drives_.set_current_drive(drive)); }
  int current_directory(int drive, std::string* dir) const override {
    return note(drives_.current_directory(drive, dir));
  }
  int change_directory(std::string_view dos_path) override {
    return note(drives_.change_directory(dos_path));
  }
  bool drive_mapped(int drive) const override { return drives_.drive_mapped(drive); }
  int full_path(std::string_view dos_path, std::string* full) const override {
    return note(drives_.full_path(dos_path, full));
  }
  // Not a DOS call: the host's name for a path.
  int host_path(std::string_view dos_path, std::string* host) const override {
    return drives_.host_path(dos_path, host);
  }
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override {
    return note(drives_.open(dos_path, mode, handle));
  }
  int create(std::string_view dos_path, DosHandle* handle) override {
    return note(drives_.create(dos_path, handle));
  }
  int close(DosHandle handle) override { return note(drives_.close(handle)); }
  int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) override {
    return note(drives_.read(handle, buffer, size, done));
  }
  int read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
              std::size_t* done) override {
    return note(drives_.read_at(handle, offset, buffer, size, done));
  }
  // A short write (a full disk) fails without a DOS error number: the kept error
  // becomes 0, so that the halt text does not name the error of an earlier call.
  int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) override {
    const int result = note(drives_.write(handle, buffer, size, done));
    if (result == 0 && *done < size) *last_error_ = 0;
    return result;
  }
  int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
               std::size_t* done) override {
    const int result = note(drives_.write_at(handle, offset, buffer, size, done));
    if (result == 0 && *done < size) *last_error_ = 0;
    return result;
  }
  int seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint32_t* position) override {
    return note(drives_.seek(handle, offset, from, position));
  }
  int commit(DosHandle handle) override { return note(drives_.commit(handle)); }
  int lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
           bool wait) override {
    return drives_.lock(handle, offset, length, mode, wait);  // a refusal is an answer
  }
  int unlock(DosHandle handle, std::uint64_t offset, std::uint64_t length) override {
    return note(drives_.unlock(handle, offset, length));
  }
  int find_lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                std::uint64_t* held_at) override {
    return drives_.find_lock(handle, offset, length, mode, held_at);
  }
  int reserve(DosHandle handle, std::uint64_t size, bool* disk_full) override {
    return note(drives_.reserve(handle, size, disk_full));
  }
  int truncate(DosHandle handle, std::uint32_t size) override {
    return note(drives_.truncate(handle, size));
  }
  int remove(std::string_view dos_path) override { return note(drives_.remove(dos_path)); }
  int rename(std::string_view from, std::string_view to) override {
    return note(drives_.rename(from, to));
  }
  int replace(std::string_view from, std::string_view to) override {
    return note(drives_.replace(from, to));
  }
  int make_directory(std::string_view dos_path) override {
    return note(drives_.make_directory(dos_path));
  }
  int remove_directory(std::string_view dos_path) override {
    return note(drives_.remove_directory(dos_path));
  }
  int find_first(std::string_view dos_pattern, std::uint8_t attributes, DosFindState* state,
                 DosFindEntry* entry) override {
    return note(drives_.find_first(dos_pattern, attributes, state, entry));
  }
  int find_next(DosFindState* state, DosFindEntry* entry) override {
    return note(drives_.find_next(state, entry));
  }

 private:
  int note(int dos_error) const {
    if (dos_error != 0) *last_error_ = static_cast<std::uint16_t>(dos_error);
    return dos_error;
  }

  Drives& drives_;
  std::uint16_t* last_error_;
};

}  // namespace tw
