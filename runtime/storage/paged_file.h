#pragma once
// PagedFile: one data or key file of a file set as the storage engine reads and writes
// it; every read and write of those files goes through here. Writes are not made to the
// file at once: they are held as pending pages (kPageSize bytes at multiples of
// kPageSize) until the file set's transaction commits, which writes them to the log,
// syncs it, and only then calls apply() to write them in place. Reads see the pending
// pages over the file, so a statement reads what its transaction has written so far;
// discard() drops them (a rollback). With nothing pending, reads go straight to the
// file.
//
// A file whose writes are not held (hold_writes(false), the default: a file used on its
// own, outside a file set) is written through at once, as the drives write.
//
// A file may also be cut (truncate): bytes beyond the shortest length it had during the
// transaction read as zeros, and apply() cuts the file to that length before writing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/drives.h"

namespace tw {

class PagedFile {
 public:
  static constexpr std::size_t kPageSize = 512;

  explicit PagedFile(Drives& drives) : drives_(drives) {}
  PagedFile(const PagedFile&) = delete;
  PagedFile& operator=(const PagedFile&) = delete;

  // Takes the open handle (the file's length is read from it); returns the DOS error of
  // finding the length. Drops anything pending.
  int attach(DosHandle handle);
  // Forgets the handle (the caller closes it). Drops anything pending.
  void detach();
  DosHandle handle() const { return handle_; }

  // The length of the file as the transaction has it.
  std::uint64_t size() const { return size_; }
  // The length of the file on the disk.
  std::uint64_t disk_size() const { return disk_size_; }

  // Reads up to size bytes at offset into out (fewer at the end); *done is what was
  // read. Returns 0 or the DOS error of reading the file.
  int read(std::uint64_t offset, void* out, std::size_t size, std::size_t* done);
  // Writes are held as pending pages from now on (true), or written through (false;
  // REQUIRES: nothing pending).
  void hold_writes(bool hold) { hold_ = hold; }
  bool holds_writes() const { return hold_; }
  // Writes size bytes at offset into the pending pages (the file grows as needed).
  // Returns 0 or the DOS error of reading a page the write only partly covers. Written
  // through, a full disk is 0 with *disk_full (a short write).
  int write(std::uint64_t offset, const void* bytes, std::size_t size, bool* disk_full);
  // Cuts or extends the file (as the transaction has it) to size bytes; returns the DOS
  // error of a cut written through.
  int truncate(std::uint64_t size);

  bool has_pending() const {
    return !pages_.empty() || size_ != disk_size_ || cut_to_ < disk_size_;
  }
  // What apply() will do, in order, for the log: the length to cut to first (when below
  // the disk length), then each pending page's changed bytes (those that differ from
  // the page as it was), then the final length.
  // The first cut: disk_size() when there is none.
  std::uint64_t first_cut() const { return cut_to_; }
  void for_each_change(const std::function<void(std::uint64_t offset, const std::uint8_t* bytes,
                                                std::size_t size)>& fn) const;

  // Writes the pending changes in place: the cut, the pages, the final length. Returns
  // 0, or the DOS error; a full disk is 0 with *disk_full. Afterwards nothing is
  // pending (also on failure: the log then holds the change).
  int apply(bool* disk_full);
  // Drops every pending change.
  void discard();
  // Forgets the copies of pages kept from earlier commits (another program may have
  // changed the file).
  void forget_clean() { clean_.clear(); }
  // The length up to which disk space was reserved for the file (reserve_to sets it).
  std::uint64_t reserved() const { return reserved_; }
  void set_reserved(std::uint64_t size) { reserved_ = size; }

 private:
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes{};
    std::array<std::uint8_t, kPageSize> original{};  // as on disk (zeros beyond its end)
    std::uint16_t begin = kPageSize;                 // the bytes written: [begin, end)
    std::uint16_t end = 0;
  };
  // The bytes of a page that differ from its original: [*begin, *end), empty when none.
  static void changed_range(const Page& page, std::size_t* begin, std::size_t* end);
  // Reads file bytes (not pending ones) at offset; bytes at or beyond the shortest
  // length of the transaction read as zeros. Returns 0 or the DOS error.
  int read_disk(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  int write_disk(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size,
                 bool* disk_full);
  Page* page_for_write(std::uint64_t number, int* err);
  void forget_clean_from(std::uint64_t number);

  Drives& drives_;
  DosHandle handle_ = -1;
  bool hold_ = false;
  std::uint64_t disk_size_ = 0;          // the file's length on disk
  std::uint64_t size_ = 0;               // the file's length in the transaction
  std::uint64_t cut_to_ = 0;             // the shortest length in the transaction (<= disk_size_)
  std::map<std::uint64_t, Page> pages_;  // by page number
  // Copies of pages as the last commits left them on disk, so that the next change of
  // a page (a header, a last slot, a leaf) need not read it again; at most kCleanPages.
  static constexpr std::size_t kCleanPages = 256;
  std::map<std::uint64_t, std::array<std::uint8_t, kPageSize>> clean_;
  std::uint64_t reserved_ = 0;  // disk space taken for the file to grow into
};

}  // namespace tw
