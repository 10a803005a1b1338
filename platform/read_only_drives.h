#pragma once
// A Drives that lets every look pass through to another Drives and refuses every
// change: an open for writing, create, write, commit, truncate, remove, rename,
// replace and the directory changes give 5 "ACCESS DENIED" and reach nothing. Tools
// that only read (tallyutil info, verify, export) run over it, so that they can never
// change a file and work on files the user may not write.

#include "platform/drives.h"

namespace tw {

class ReadOnlyDrives final : public Drives {
 public:
  static constexpr int kRefused = 5;

  explicit ReadOnlyDrives(Drives& inner) : inner_(inner) {}

  void set_critical_error_handler(CriticalErrorHandler* handler) override {
    inner_.set_critical_error_handler(handler);
  }
  int current_drive() const override { return inner_.current_drive(); }
  int set_current_drive(int drive) override { return inner_.set_current_drive(drive); }
  int current_directory(int drive, std::string* dir) const override {
    return inner_.current_directory(drive, dir);
  }
  int change_directory(std::string_view dos_path) override {
    return inner_.change_directory(dos_path);
  }
  bool drive_mapped(int drive) const override { return inner_.drive_mapped(drive); }
  int full_path(std::string_view dos_path, std::string* full) const override {
    return inner_.full_path(dos_path, full);
  }
  int host_path(std::string_view dos_path, std::string* host) const override {
    return inner_.host_path(dos_path, host);
  }
  // Only OpenMode::kRead passes.
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override {
    return mode == OpenMode::kRead ? inner_.open(dos_path, mode, handle) : kRefused;
  }
  int create(std::string_view, DosHandle*) override { return kRefused; }
  int close(DosHandle handle) override { return inner_.close(handle); }
  int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) override {
    return inner_.read(handle, buffer, size, done);
  }
  int write(DosHandle, const void*, std::size_t, std::size_t* done) override {
    *done = 0;
    return kRefused;
  }
  int seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint32_t* position) override {
    return inner_.seek(handle, offset, from, position);
  }
  int commit(DosHandle) override { return kRefused; }
  int truncate(DosHandle, std::uint32_t) override { return kRefused; }
  int remove(std::string_view) override { return kRefused; }
  int rename(std::string_view, std::string_view) override { return kRefused; }
  int replace(std::string_view, std::string_view) override { return kRefused; }
  int make_directory(std::string_view) override { return kRefused; }
  int remove_directory(std::string_view) override { return kRefused; }
  int find_first(std::string_view dos_pattern, std::uint8_t attributes, DosFindState* state,
                 DosFindEntry* entry) override {
    return inner_.find_first(dos_pattern, attributes, state, entry);
  }
  int find_next(DosFindState* state, DosFindEntry* entry) override {
    return inner_.find_next(state, entry);
  }

 private:
  Drives& inner_;
};

}  // namespace tw
