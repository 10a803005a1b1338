// The change journal's file: entries round-trip through their bytes, a torn tail left by
// a crash is dropped at the next append, and an entry handed over again (recovery) is
// not appended twice.

#include "app/ledger/change_journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/memory_platform.h"

namespace tw::app {
namespace {

// Builds an entry with one change of each kind that carries record images. The time follows from
// the number, so entries with different numbers differ in more than one field.
JournalEntry entry(std::uint32_t number, std::string command) {
  JournalEntry e;
  e.number = number;
  e.time = 1798761600 + number;
  e.program = "tallywick";
  e.command = std::move(command);
  e.changes = {{RecordChange::Kind::kPut, 7, std::vector<std::uint8_t>(107, 'a'),
                std::vector<std::uint8_t>(107, 'b')},
               {RecordChange::Kind::kAdd, 9, {}, std::vector<std::uint8_t>(107, 'c')},
               {RecordChange::Kind::kDelete, 3, std::vector<std::uint8_t>(107, 'd'), {}}};
  return e;
}

void expect_same(const JournalEntry& a, const JournalEntry& b) {
  EXPECT_EQ(a.number, b.number);
  EXPECT_EQ(a.time, b.time);
  EXPECT_EQ(a.program, b.program);
  EXPECT_EQ(a.command, b.command);
  // Stops the helper when the counts differ, since the loop indexes both lists by the size of a's.
  ASSERT_EQ(a.changes.size(), b.changes.size());
  for (std::size_t i = 0; i < a.changes.size(); ++i) {
    EXPECT_EQ(a.changes[i].kind, b.changes[i].kind);
    EXPECT_EQ(a.changes[i].record, b.changes[i].record);
    EXPECT_EQ(a.changes[i].before, b.changes[i].before);
    EXPECT_EQ(a.changes[i].after, b.changes[i].after);
  }
}

TEST(ChangeJournalTest, AnEntryRoundTripsAndADamagedOneIsRefused) {
  const JournalEntry e = entry(4, "Alt+X clear a range");
  std::vector<std::uint8_t> bytes = encode_journal_entry(e);
  // The fixed 27 bytes, the names, 9 bytes and the images per record.
  EXPECT_EQ(bytes.size(), 27u + 9 + 19 + 3 * 9 + 4 * 107);
  JournalEntry back;
  ASSERT_EQ(decode_journal_entry(bytes, &back), bytes.size());
  expect_same(back, e);
  // One flipped bit in the length, the number, a record image or the CRC must refuse the entry. At
  // byte 0 the length 510 becomes 446, so the CRC is looked for in the wrong place.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<std::uint8_t> bad = bytes;
    bad[at] ^= 0x40;
    EXPECT_EQ(decode_journal_entry(bad, &back), 0u) << "byte " << at;
  }
  // One byte short: the stored length 510 is more than the 509 bytes given.
  EXPECT_EQ(decode_journal_entry(std::span(bytes).first(bytes.size() - 1), &back), 0u);
}

TEST(ChangeJournalTest, ATornTailIsDroppedAndARepeatedEntryIsNotAppended) {
  MemoryPlatform platform;
  Drives& drives = platform.drives();
  const std::string path = "C:\\HOME.JNL";
  const std::string host = platform.root() + "/HOME.JNL";
  {
    // The block ends the writer's life, which closes the file before the test handles it through
    // the host's path.
    JournalWriter w(drives);
    ASSERT_EQ(w.next_number(path), 1u);
    for (std::uint32_t n = 1; n <= 2; ++n) {
      ASSERT_EQ(w.append(path, n, encode_journal_entry(entry(n, "x"))), 0);
    }
    ASSERT_EQ(w.sync(), 0);
  }
  // The header's 16 bytes and two entries of 492 make 1000; this is where the sound part must end.
  const auto whole = std::filesystem::file_size(host);
  // A crash in the middle of appending the third entry.
  const std::vector<std::uint8_t> third = encode_journal_entry(entry(3, "x"));
  {
    FILE* f = std::fopen(host.c_str(), "ab");
    // Half of the entry is 246 bytes, fewer than the 492 its length field states, so decoding
    // stops there.
    std::fwrite(third.data(), 1, third.size() / 2, f);
    std::fclose(f);
  }
  JournalContents read;
  ASSERT_EQ(read_journal(drives, path, &read), 0);
  EXPECT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.sound_end, whole);

  JournalWriter w(drives);
  // Asking for the number is enough to cut the tail, which the size test after it shows before
  // anything is appended.
  EXPECT_EQ(w.next_number(path), 3u);
  EXPECT_EQ(std::filesystem::file_size(host), whole);                    // the torn part is gone
  ASSERT_EQ(w.append(path, 2, encode_journal_entry(entry(2, "x"))), 0);  // held already
  ASSERT_EQ(w.append(path, 3, third), 0);
  ASSERT_EQ(w.sync(), 0);
  ASSERT_EQ(read_journal(drives, path, &read), 0);
  // Three, not four: the repeated number 2 was answered with 0 and wrote nothing.
  ASSERT_EQ(read.entries.size(), 3u);
  expect_same(read.entries[2], entry(3, "x"));
  EXPECT_EQ(read.sound_end, read.file_size);
}

TEST(ChangeJournalTest, AJournalCutWithinItsHeaderIsBegunAnew) {
  // A crash right after the journal was made leaves it empty or with part of its header.
  for (std::size_t kept : {std::size_t{0}, std::size_t{3}}) {
    SCOPED_TRACE(kept);
    MemoryPlatform platform;
    Drives& drives = platform.drives();
    const std::string path = "C:\\HOME.JNL";
    const std::string host = platform.root() + "/HOME.JNL";
    {
      JournalWriter w(drives);
      ASSERT_EQ(w.append(path, 1, encode_journal_entry(entry(1, "x"))), 0);
      ASSERT_EQ(w.sync(), 0);
    }
    // The first writer has closed the file by now, so the next one meets only 0 or 3 bytes of
    // header.
    std::filesystem::resize_file(host, kept);
    JournalContents read;
    ASSERT_EQ(read_journal(drives, path, &read), 0);
    EXPECT_FALSE(read.damaged());
    EXPECT_TRUE(read.entries.empty());

    JournalWriter w(drives);
    EXPECT_EQ(w.next_number(path), 1u);
    // The command differs from the first entry's "x", so the comparison below proves that the new
    // entry is what the file holds.
    ASSERT_EQ(w.append(path, 1, encode_journal_entry(entry(1, "y"))), 0);
    ASSERT_EQ(w.sync(), 0);
    ASSERT_EQ(read_journal(drives, path, &read), 0);
    ASSERT_EQ(read.entries.size(), 1u);
    expect_same(read.entries[0], entry(1, "y"));
    EXPECT_FALSE(read.damaged());
  }
}

}  // namespace
}  // namespace tw::app
