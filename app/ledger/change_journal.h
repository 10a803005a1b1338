#pragma once
// The change journal of a register (change_journal_format.h): its entries in memory,
// their bytes, reading the journal file and appending to it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "runtime/storage/commit_observer.h"

namespace tw::app {

// One committed change: its number, when, which program and command, and every record
// it touched with the record before and after.
struct JournalEntry {
  std::uint32_t number = 0;
  std::int64_t time = 0;  // seconds since 1970-01-01 00:00 UTC
  std::string program;
  std::string command;
  std::vector<RecordChange> changes;
};

// The journal's full path beside a register's ("C:\HOME.REG": "C:\HOME.JNL").
std::string journal_path_for(std::string_view register_full_path);

// The bytes of one entry, CRC included.
std::vector<std::uint8_t> encode_journal_entry(const JournalEntry& entry);
// Reads one entry from the front of bytes. Returns its length (0: not a whole, sound
// entry) and fills *entry.
std::size_t decode_journal_entry(std::span<const std::uint8_t> bytes, JournalEntry* entry);

// What is in a journal file: its sound entries and where they end.
struct JournalContents {
  bool exists = false;
  std::vector<JournalEntry> entries;
  std::uint32_t sound_end = 0;  // byte after the last sound entry (or the header)
  std::uint32_t file_size = 0;
  std::uint32_t last_number() const { return entries.empty() ? 0 : entries.back().number; }
};

// Reads the journal at the DOS path. Returns 0 (a missing file is an empty journal;
// a damaged header or tail ends what is read), else the DOS error of the read.
int read_journal(Drives& drives, std::string_view path, JournalContents* contents);

// Appends entries to one register's journal and makes them durable on request. Kept by
// the register's one writer: it reads the file again whenever the file is not as it
// left it (another register, or a tool that wrote it meanwhile).
class JournalWriter {
 public:
  explicit JournalWriter(Drives& drives) : drives_(drives) {}
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // The number the next change of the journal at path takes. 0 when the journal
  // cannot be read.
  std::uint32_t next_number(std::string_view path);
  // Appends the entry's bytes unless the journal holds its number already (a change
  // recovery hands over again). Not synced: sync() does that. Returns 0 or a DOS error.
  int append(std::string_view path, std::uint32_t number, std::span<const std::uint8_t> bytes);
  // Makes every appended byte reach the disk. Returns 0 or a DOS error.
  int sync();

 private:
  // Reads the journal at path again when it is another one or has changed.
  int refresh(std::string_view path);
  void close();

  Drives& drives_;
  std::string path_;
  DosHandle handle_ = -1;
  bool known_ = false;
  bool dirty_ = false;
  std::uint32_t end_ = 0;
  std::uint32_t last_number_ = 0;
};

}  // namespace tw::app
