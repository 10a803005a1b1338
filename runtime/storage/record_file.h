#pragma once
// The file statements. A RecordFile is one declared record file with its record buffer,
// its data file and its key files, and the statements the program runs on it: open,
// create, close, set (three forms), next, previous, skip, eof, bof, get (by number and
// by key), add, put, delete_, pointer, records, buffer, free_buffer, pack and remove.
//
// Every statement but eof, bof and pointer sets the error code to 0 when it starts. A
// statement that fails in ordinary use sets the error code and returns, leaving the
// file and its record buffer as they were; conditions no procedure can handle stop the
// program through Runtime::fatal (input/output failures, damaged files, an open that a
// statement makes on its own failing).
//
// Keys are named by their 0-based number in the declaration's key list; a number the
// declaration does not have stops the program with 47.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/runtime.h"
#include "runtime/core/value.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/key_build.h"
#include "runtime/storage/key_file.h"
#include "runtime/storage/transaction.h"

namespace tw {

class Storage;

class RecordFile {
 public:
  // REQUIRES: validate_declaration(decl) is ok. Use Storage::declare().
  RecordFile(Storage& storage, FileDeclaration decl);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  const FileDeclaration& declaration() const { return decl_; }
  // The record buffer: exactly the record's bytes; fields are views into it.
  std::uint8_t* record() { return record_.data(); }
  const std::uint8_t* record() const { return record_.data(); }
  std::size_t record_length() const { return record_.size(); }
  // A view of the n-th declared field (1-based) in the record buffer.
  ValueRef field(std::size_t n);
  bool is_open() const { return data_.is_open(); }
  // The full path of the open data file ("" when closed).
  const std::string& path() const { return data_.path(); }

  // --- Statements -----------------------------------------------------------------
  // OPEN: opens the data file and every key file. Sets 0, or on failure (the file stays
  // closed) 51 already open, 45 bad name, a DOS error (2 not found, 3, 4, 5), 53 not a
  // data file, 46 a key file missing, 38 a key file of another entry length, 32 when
  // another program writes the file set (lock_holder() says who). Stops with 47 and
  // the path when the record length differs from the declaration. Before the files
  // are read, a change left in the log by a program that ended in the middle of it is
  // completed or undone (transaction.h), and said so once through the Storage notice.
  void open();
  // CREATE: makes an empty file set (data file, a key file per ordinary key) and opens
  // it. Sets 45, 54 no create attribute, a DOS error, or OPEN's result.
  void create();
  // CLOSE: closes the data and key files. Sets 37 when the file is not open.
  void close();
  // SET in file order, SET by key, and SET by key at the key's value in the record buffer.
  void set();
  void set(std::size_t key);
  void set_at(std::size_t key);
  // NEXT and PREVIOUS: move one record in the sequence and read it; 33 when closed,
  // empty, without a sequence or without a further record.
  void next();
  void previous();
  // SKIP: moves n records (negative: back) without reading.
  void skip(std::int32_t n);
  // EOF and BOF: 1 when the last move reached the end (beginning), or the file is
  // closed or has no live records. They leave the error code alone.
  int eof() const;
  int bof() const;
  // GET by record number, and the first record whose key value equals the record
  // buffer's; 35 when there is none (buffer unchanged).
  void get(std::uint32_t number);
  void get_by_key(std::size_t key);
  // ADD: writes the buffer as a new record with its key entries; 40 for a value a
  // unique key holds already (nothing written).
  void add();
  // PUT: rewrites the current record and moves its changed key entries; 33 without a
  // current record, 40 for a duplicate.
  void put();
  // DELETE: deletes the current record and its key entries; 33 without a current record.
  void delete_();
  // POINTER: the current record's number, 0 when closed or without a current record.
  std::uint32_t pointer() const;
  // `records`: the entries of the key (opening the file when it is closed).
  std::uint32_t records(std::size_t key);
  // BUFFER: a read-ahead buffer of slots for reading in file order (v: a fraction of
  // the free memory, a slot count, or a byte count); free_buffer drops it.
  void buffer(double v);
  void free_buffer();
  // PACK: removes deleted slots, renumbers, rebuilds every ordinary key.
  void pack();
  // How many values of unique keys the last key build (PACK, the bulk append) found
  // held by two or more records: 0 when every unique key is sound.
  std::uint32_t shared_unique_values() const { return shared_unique_values_; }
  // REMOVE: deletes the data file, its key files and a log left beside them; 51 when
  // open, 32 when another program writes it, or the DOS error.
  void remove();

  // --- Transactions (transaction.h) ------------------------------------------------
  // Every writing statement (ADD, PUT, DELETE, PACK with its key builds, the bulk
  // append) is one transaction over the data file and all its key files, committed
  // with one sync of the log. Between begin_transaction and commit_transaction the
  // statements on this file join one transaction, committed once at the outermost
  // commit_transaction; calls nest. label says who and what (for a commit observer).
  // roll_back_transaction drops every change since the outermost begin: the files
  // are as before it, and there is no current record and no position.
  // REQUIRES (begin): open for writing.
  void begin_transaction(std::string_view label = {});
  void commit_transaction();
  void roll_back_transaction();
  bool in_transaction() const { return txn_.active(); }
  // Shared writing (transaction.h), for a small file that several programs keep open:
  // the writer lock is taken for each change instead of from OPEN to CLOSE, and the
  // file is read afresh when another program may have changed it. Set before OPEN.
  void set_shared_writer(bool shared) { txn_.set_shared_writer(shared); }
  // A hook into every commit of this file (commit_observer.h); nullptr: none. Set it
  // before OPEN to see the attachments recovery finds.
  void set_commit_observer(CommitObserver* observer) { txn_.set_observer(observer); }
  const Transaction::Counts& transaction_counts() const { return txn_.counts(); }
  // After an OPEN refused with 32 "FILE IS ALREADY LOCKED": who writes the file set.
  const LockHolder& lock_holder() const { return holder_; }

  // --- For the storage engine and its tools ----------------------------------------
  // The open key of number k, or nullptr when it is not open (an index without file).
  KeyFile* key(std::size_t k);
  DataFile& data_file() { return data_; }
  // OPEN's procedure without posting anything: the result, the file closed on failure.
  // mode kRead opens the data and key files for reading only (tools that only read).
  Status open_file(bool with_keys, OpenMode mode = OpenMode::kReadWrite);
  // Closes data and key files; the first failing close's DOS error.
  Status close_file();
  // The bulk load (tallyutil import): append_records writes count records as new slots
  // (DataFile::append_slots) and touches no key; finish_append then writes the header,
  // commits the data file and builds every ordinary key afresh as PACK does. Until
  // finish_append the files on disk are those before the load plus slots the header
  // does not count, which PACK drops. REQUIRES: open.
  void append_records(const std::uint8_t* records, std::uint32_t count);
  void finish_append();

 private:
  friend class Storage;
  enum class Sequence { kNone, kFile, kKey };

  // Calls fn with the record offset of each element of f (once for a plain field).
  void for_each_element(const FieldDeclaration& f,
                        const std::function<void(std::size_t)>& fn) const;
  // A key number the declaration does not have stops the program (47, stop_text).
  void check_key_number(std::size_t k, const char* stop_text);
  // Opens the file when it is closed; a failure stops the program with the text.
  void ensure_open(const char* stop_text, bool with_keys = true);
  void take_key_values();
  // PACK's key part: builds every ordinary key from the data file, opens and commits it;
  // indexes keep their files. There is no position afterwards.
  void build_keys();
  // Key k's current value: the one taken when the record was read (built on first use),
  // added or put, or the value SET searched for.
  const std::vector<std::uint8_t>& current_value(std::size_t k);
  void set_current_value(std::size_t k, const std::vector<std::uint8_t>& value);
  // Builds every key's value from the record buffer into new_values_.
  void build_values();
  // After a PUT moved the position's entry: steps over that entry when a move from the
  // position reaches it (r), so the move goes on as after a DELETE.
  std::uint32_t step_over_moved(KeyFile* key, std::uint32_t r, bool forward);
  void reset_position_state();
  // Reads slot n as the current record; false (buffer untouched) for a deleted slot.
  // read_ahead: NEXT in file order, which fills the read-ahead buffer.
  bool read_record(std::uint32_t n, bool read_ahead = false);
  void set_key_flags_after_change();
  // The sequence key, or nullptr (file order, none, or not open).
  KeyFile* sequence_key();
  std::unique_ptr<KeyFile> new_key_file();
  // The files of the set as the log numbers them (the data file 0, open key k as k + 1).
  std::vector<LoggedFile> logged_files();
  // The path of log file number n for recovery ("" when the set has no such file).
  std::string logged_path(const std::string& data_path, std::uint8_t n) const;
  // Statements' own transaction: joins a group, else one of its own.
  void begin_statement();
  void commit_statement();
  // Puts every file's writes in the transaction's hands (held until commit).
  void hold_writes();
  // After shared writing took the lock: the headers and copies are read again.
  void reread_files();
  // Reads the record of a key entry; false when the entry's slot is out of range or
  // deleted (such entries are stepped over).
  bool read_entry(std::uint32_t record);
  [[noreturn]] void stop(std::uint16_t code, std::string_view text);
  bool next_in_file_order();
  bool previous_in_file_order();
  bool next_in_key_order();
  bool previous_in_key_order();

  Storage& storage_;
  Runtime& rt_;
  FileDeclaration decl_;
  Transaction txn_;
  LockHolder holder_;
  std::vector<std::uint8_t> record_;
  DataFile data_;
  std::vector<std::unique_ptr<KeyFile>> keys_;  // one per declared key; null if not open
  // The key value of the current record for every key (taken at read, add and put);
  // after a read a value is built from read_record_ only when needed.
  std::vector<std::vector<std::uint8_t>> current_values_;
  std::vector<bool> value_from_read_;
  std::vector<std::uint8_t> read_record_;              // the record as last read
  std::vector<std::vector<std::uint8_t>> new_values_;  // ADD's and PUT's values
  std::vector<bool> changed_;                          // PUT's changed keys

  bool has_current_ = false;
  std::uint32_t current_ = 0;
  std::uint32_t shared_unique_values_ = 0;
  std::uint8_t current_status_ = 0;

  Sequence sequence_ = Sequence::kNone;
  std::size_t sequence_key_ = 0;
  std::uint32_t file_position_ = 0;  // file order: a slot number
  KeyPosition key_position_;         // key order: an entry of the sequence key
  std::uint32_t moved_record_ = 0;   // the position's record, moved by PUT; 0 if none
  bool at_end_ = false;
  bool stay_forward_ = false;
  bool stay_back_ = false;
  bool eof_ = true;
  bool bof_ = true;
};

}  // namespace tw
