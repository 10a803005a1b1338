#pragma once
// DataFile: one open data file of a record file (layout in data_file_format.h). It
// reads and checks the header, addresses, allocates, rewrites and frees slots, keeps
// the deleted chain and the first/last live numbers, stamps and writes the header,
// commits to disk, compacts the file, and keeps an optional read-ahead buffer of slots.
// Reads go through a block cache of the file (block_cache.h) that every write of the
// DataFile keeps current, so that the file is still written through and committed per
// statement while a slot read again costs no call to the drives.
//
// Failures of ordinary use come back as a Status (OPEN's 2, 53, ...). Input/output
// failures and damaged slots stop the program: the DataFile calls its stop function
// with the code (36 for a data file, 60 for a memo file) and the full path; that
// function does not return (the run time's fatal error).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/drives.h"
#include "runtime/core/status.h"
#include "runtime/storage/block_cache.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/paged_file.h"

namespace tw {

// The 85-byte header of a data file as numbers and texts.
struct DataFileHeader {
  std::uint16_t attributes = 0;
  std::uint8_t key_count = 0;
  std::uint32_t slot_count = 0;
  std::uint32_t deleted_count = 0;
  std::uint16_t field_count = 0;
  std::uint16_t picture_count = 0;
  std::uint16_t array_count = 0;
  std::uint16_t slot_length = 0;
  std::uint32_t data_offset = 0;
  std::uint32_t last_live = 0;
  std::uint32_t first_live = 0;
  std::uint32_t free_head = 0;
  std::string record_name;    // 12 characters
  std::string memo_name;      // 12 characters
  std::string file_prefix;    // 3 characters
  std::string record_prefix;  // 3 characters
  std::uint16_t memo_length = 0;
  std::uint16_t memo_width = 0;
  std::uint32_t change_time = 0;
  std::uint32_t change_date = 0;

  // The header of a new, empty file of this declaration (change stamp 0).
  static DataFileHeader for_declaration(const FileDeclaration& decl);
  // The 85 bytes (signature, reserved bytes and header check as the format fixes them).
  std::vector<std::uint8_t> encode() const;
  // Decodes 85 bytes. Returns false (and leaves *out unspecified) when the size or the
  // signature is wrong.
  static bool decode(const std::uint8_t* bytes, std::size_t size, DataFileHeader* out);
};

class DataFile {
 public:
  // The stop function must not return (it ends the program).
  using StopFunction = std::function<void(std::uint16_t code, std::string_view text)>;
  // Called once per second while the header's lock bit is set (checks Ctrl-Break).
  using LockWait = std::function<void()>;

  // The bytes of the data file the block cache holds at most (the whole of a register
  // of more than half a million entries), and the size of its blocks, each loaded with
  // one positioned read.
  static constexpr std::size_t kCacheBytes = std::size_t{64} << 20;
  static constexpr std::size_t kCacheBlockBytes = std::size_t{64} << 10;

  DataFile(Drives& drives, Clock& clock, StopFunction stop, LockWait lock_wait = {});
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  // Opens the data file at full_path and reads and checks its header against decl.
  // On success the file is open with the header loaded (attribute word and memo name
  // from decl). On failure the file is closed and the result is the DOS error, 53 for a
  // short header, a wrong signature or the refused bit, or (memo files) 53 for a bad
  // memo signature.
  // A slot length other than the declared record length + 5 stops the program (47,
  // full path). REQUIRES: not open; decl outlives the open file.
  // mode kRead opens the data (and memo) file for reading only: no statement may write.
  Status open(const std::string& full_path, const FileDeclaration& decl,
              OpenMode mode = OpenMode::kReadWrite);

  // Creates (or truncates) the data file, writes the header of an empty file and the
  // descriptor area, calling key_created(k) right after key k's descriptor, then the
  // memo file when declared, and closes it again. Returns the DOS error when the data
  // file cannot be created; a memo file that cannot be created stops the program (45,
  // its path). REQUIRES: not open.
  Status create(const std::string& full_path, const FileDeclaration& decl,
                const std::function<void(std::size_t k)>& key_created);

  // Closes the data file (and memo file); drops the read-ahead buffer. Returns the DOS
  // error of a failing close (the file counts as closed anyway).
  Status close();

  bool is_open() const { return handle_ >= 0; }
  // The full path of the open file ("" once closed).
  const std::string& path() const { return path_; }
  const DataFileHeader& header() const { return header_; }
  std::uint32_t live_count() const { return header_.slot_count - header_.deleted_count; }

  // Sets the change stamp from the clock (before every header write after an update).
  void stamp_change();
  // Rewrites the 85 header bytes from the loaded header; stops on failure.
  void write_header();
  // Makes everything written so far reach the disk; stops on failure. For a data file
  // used on its own; a file set's writes are committed by its Transaction.
  void commit();
  // Reads the header again from the file (after a rollback dropped what was pending)
  // and forgets every copy of the file's bytes. Stops (36) when it cannot be read.
  void reload_header();
  // Every read and write of the file's bytes goes through this (paged_file.h).
  PagedFile& paged() { return file_; }
  // Up to size bytes of the file at offset (fewer at its end); stops (36) on failure.
  std::size_t read_at(std::uint64_t offset, std::uint8_t* out, std::size_t size);

  // The byte offset of slot n: data offset + (n - 1) x slot length.
  std::uint64_t slot_position(std::uint32_t n) const;

  // Reads slot n's prefix and, when the slot is not deleted, its record bytes into
  // record (record_length bytes); a deleted slot leaves record untouched. Returns the
  // status byte. Stops (36) on a failed seek or a short read. REQUIRES: 1 <= n <=
  // slot_count.
  // With read_ahead and a read-ahead buffer set, a slot outside the buffer first fills
  // it with the run of slots starting at n.
  std::uint8_t read_slot(std::uint32_t n, std::uint8_t* record, bool read_ahead = false);
  // Asks the processor to fetch slot n from the block cache into its caches ahead of a
  // read_slot, when the cache holds it (a hint: does nothing otherwise, never stops).
  void prefetch_slot(std::uint32_t n) const;
  // The status byte of slot n (from the read-ahead buffer when it holds the slot).
  std::uint8_t read_status(std::uint32_t n);
  // Writes only the status byte of slot n.
  void write_status(std::uint32_t n, std::uint8_t status);

  // ADD's slot: reuses the head of the deleted chain when the declaration reclaims and
  // the chain is not empty, else appends; writes status 0x01, link 0 and the record;
  // updates counts and first/last live (not the header on disk). Returns the slot
  // number. An append that fails (a full disk) leaves the file as it was and stops
  // (36, the path followed by ": DISK FULL" for a full disk). A chain head that is out of range or
  // not a deleted slot stops the program (36). REQUIRES: open.
  std::uint32_t add_slot(const std::uint8_t* record);
  // The bulk load's append: writes count records (record_length bytes each, one after
  // the other) as new slots after the last one, status 0x01 and link 0, in one write,
  // without reusing deleted slots; the counts and first/last live in memory include
  // them, the header on disk does not (write_header and commit end the load). A write
  // that fails leaves the file as it was and stops, as add_slot's append does.
  // REQUIRES: open.
  void append_slots(const std::uint8_t* records, std::uint32_t count);
  // PUT's rewrite of live slot n: status |= 0x04 with 0x40 cleared, then the record.
  // Returns the new status byte.
  std::uint8_t rewrite_slot(std::uint32_t n, std::uint8_t old_status, const std::uint8_t* record);
  // DELETE's free of live slot n: marks it deleted, links it at the head of the
  // deleted chain, moves first/last live, stamps and writes the header.
  void free_slot(std::uint32_t n, std::uint8_t old_status);

  // PACK's data part: when there are deleted slots (or a memo, or bytes after the
  // last slot), moves every live slot (held bit cleared) down in place, renumbering
  // them from 1, cuts the file after the last and writes the header. Stops (36) on
  // input/output failures.
  void compact();

  // Read-ahead buffer of up to slots consecutive slots, filled lazily by read_slot.
  // 0 drops it.
  void set_read_ahead(std::uint32_t slots);
  void drop_read_ahead();
  std::uint32_t read_ahead_slots() const { return read_ahead_slots_; }

 private:
  [[noreturn]] void stop(std::uint16_t code);
  [[noreturn]] void stop_with(std::uint16_t code, std::string_view text);
  void seek_or_stop(std::uint64_t position);
  void read_exact_at(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  void write_or_stop(const void* buffer, std::size_t size);
  // Writes at the current position; false on failure, *disk_full for a short write.
  bool try_write(const void* buffer, std::size_t size, bool* disk_full);
  // Stops with 36: the path, and ": DISK FULL" after it for a short write.
  [[noreturn]] void stop_after_failed_write(bool disk_full);
  // Appends size bytes of whole new slots at the end of the file (position) and tells
  // the block cache; a failed write cuts the file back to position before the stop, so
  // that the file is as it was (the header does not count the slots yet).
  void append_or_undo(std::uint64_t position, const void* buffer, std::size_t size);
  // Writes size bytes at position and tells the block cache.
  void write_at_or_stop(std::uint64_t position, const void* buffer, std::size_t size);
  // The block cache's loader: up to size bytes at offset, fewer at the end of the file.
  std::size_t load_block(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  void write_slot(std::uint32_t n, std::uint8_t status, std::uint32_t link,
                  const std::uint8_t* record);
  void update_buffer(std::uint32_t n, std::uint8_t status, std::uint32_t link,
                     const std::uint8_t* record);
  bool fill_buffer(std::uint32_t n);
  bool any_deleted_slot();
  Status read_header_bytes(std::vector<std::uint8_t>* bytes);

  Drives& drives_;
  Clock& clock_;
  StopFunction stop_;
  LockWait lock_wait_;
  const FileDeclaration* decl_ = nullptr;
  std::string path_;
  DosHandle handle_ = -1;
  DosHandle memo_handle_ = -1;
  PagedFile file_{drives_};
  DataFileHeader header_;

  // Read-ahead buffer: slots [buffer_first_, buffer_first_ + buffer_count_) of at most
  // read_ahead_slots_.
  std::uint32_t read_ahead_slots_ = 0;
  std::uint32_t buffer_first_ = 0;
  std::uint32_t buffer_count_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> scratch_;   // one slot, for reads outside the buffer
  std::vector<std::uint8_t> slot_out_;  // one slot, as written
  BlockCache cache_;
};

}  // namespace tw
