/*
 * Every override makes the same call on one wrapped Drives and hands back its result code, so
 * handles, out-parameters and search states are those of the wrapped object. Nothing is kept here
 * but the reference, so wrappers can be stacked. Calls go inward: when the wrapped object uses one
 * of its own methods inside another, that call does not come back out through the wrapper, so a
 * derived class has to override each entry point whose effect it wants to change.
 */
#pragma once
// A Drives that passes every call on to another Drives unchanged: the base of the
// decorators that change only a few calls (read-only drives, fault injection, drives
// without commits for benchmarks), so that each of them names just what it changes.

#include "platform/drives.h"

namespace tw {

class ForwardingDrives : public Drives {
 public:
  // REQUIRES: inner outlives this object.
  explicit ForwardingDrives(Drives& inner) : inner_(inner) {}

  // The handler goes inward because a wrapped object such as HostDrives is where host calls fail
  // and are retried. A derived class that raises errors of its own has to override this to learn
  // the handler, and must then still pass it on.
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
  // The path handed out names the host file itself, so work done through it does not pass through
  // this wrapper.
  int host_path(std::string_view dos_path, std::string* host) const override {
    return inner_.host_path(dos_path, host);
  }
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override {
    return inner_.open(dos_path, mode, handle);
  }
  int create(std::string_view dos_path, DosHandle* handle) override {
    return inner_.create(dos_path, handle);
  }
  int close(DosHandle handle) override { return inner_.close(handle); }
  int read(DosHandle handle, void* buffer, std::size_t size, std::size_t* done) override {
    return inner_.read(handle, buffer, size, done);
  }
  int read_at(DosHandle handle, std::uint64_t offset, void* buffer, std::size_t size,
              std::size_t* done) override {
    return inner_.read_at(handle, offset, buffer, size, done);
  }
  int write(DosHandle handle, const void* buffer, std::size_t size, std::size_t* done) override {
    return inner_.write(handle, buffer, size, done);
  }
  // Separate from write: a wrapper that counts or refuses writes must override both, since neither
  // is routed through the other here.
  int write_at(DosHandle handle, std::uint64_t offset, const void* buffer, std::size_t size,
               std::size_t* done) override {
    return inner_.write_at(handle, offset, buffer, size, done);
  }
  int seek(DosHandle handle, std::int64_t offset, SeekFrom from, std::uint32_t* position) override {
    return inner_.seek(handle, offset, from, position);
  }
  int commit(DosHandle handle) override { return inner_.commit(handle); }
  int truncate(DosHandle handle, std::uint32_t size) override {
    return inner_.truncate(handle, size);
  }
  int lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
           bool wait) override {
    return inner_.lock(handle, offset, length, mode, wait);
  }
  int unlock(DosHandle handle, std::uint64_t offset, std::uint64_t length) override {
    return inner_.unlock(handle, offset, length);
  }
  int find_lock(DosHandle handle, std::uint64_t offset, std::uint64_t length, LockMode mode,
                std::uint64_t* held_at) override {
    return inner_.find_lock(handle, offset, length, mode, held_at);
  }
  int reserve(DosHandle handle, std::uint64_t size, bool* disk_full) override {
    return inner_.reserve(handle, size, disk_full);
  }
  int remove(std::string_view dos_path) override { return inner_.remove(dos_path); }
  int rename(std::string_view from, std::string_view to) override {
    return inner_.rename(from, to);
  }
  // Overriding commit alone does not change this call: HostDrives::replace syncs the parent
  // directory itself.
  int replace(std::string_view from, std::string_view to) override {
    return inner_.replace(from, to);
  }
  int make_directory(std::string_view dos_path) override { return inner_.make_directory(dos_path); }
  int remove_directory(std::string_view dos_path) override {
    return inner_.remove_directory(dos_path);
  }
  int find_first(std::string_view dos_pattern, std::uint8_t attributes, DosFindState* state,
                 DosFindEntry* entry) override {
    return inner_.find_first(dos_pattern, attributes, state, entry);
  }
  // The state was filled by the inner find_first, so both calls must reach the same inner object.
  int find_next(DosFindState* state, DosFindEntry* entry) override {
    return inner_.find_next(state, entry);
  }

 protected:
  // Not owned. Protected so that an override can do its own part and then call the wrapped object.
  Drives& inner_;
};

}  // namespace tw
