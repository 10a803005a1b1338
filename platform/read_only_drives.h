#pragma once
// A Drives that lets every look pass through to another Drives and refuses every
// change: an open for writing, create, write, commit, truncate, remove, rename,
// replace and the directory changes give 5 "ACCESS DENIED" and reach nothing. Tools
// that only read (tallyutil info, verify, export) run over it, so that they can never
// change a file and work on files the user may not write.

#include "platform/forwarding_drives.h"

namespace tw {

class ReadOnlyDrives final : public ForwardingDrives {
 public:
  static constexpr int kRefused = 5;

  explicit ReadOnlyDrives(Drives& inner) : ForwardingDrives(inner) {}

  // Only OpenMode::kRead passes.
  int open(std::string_view dos_path, OpenMode mode, DosHandle* handle) override {
    return mode == OpenMode::kRead ? inner_.open(dos_path, mode, handle) : kRefused;
  }
  int create(std::string_view, DosHandle*) override { return kRefused; }
  int write(DosHandle, const void*, std::size_t, std::size_t* done) override {
    *done = 0;
    return kRefused;
  }
  int write_at(DosHandle, std::uint64_t, const void*, std::size_t, std::size_t* done) override {
    *done = 0;
    return kRefused;
  }
  int commit(DosHandle) override { return kRefused; }
  int truncate(DosHandle, std::uint32_t) override { return kRefused; }
  int remove(std::string_view) override { return kRefused; }
  int rename(std::string_view, std::string_view) override { return kRefused; }
  int replace(std::string_view, std::string_view) override { return kRefused; }
  int make_directory(std::string_view) override { return kRefused; }
  int remove_directory(std::string_view) override { return kRefused; }
};

}  // namespace tw
