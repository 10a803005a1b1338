/*
 * Exercises DataFile against files on a temporary drive, checking the header in memory, the
 * results of calls and the raw bytes that reach the file. A fixture holds the declaration, a
 * settable clock and a recorder for the stop function; its helpers create, fill, thin out and
 * reopen TEST.DAT. Tests then read the host file directly, or close it, patch bytes and open it
 * again to play a damaged file or an interrupted program. A stop of the engine reaches the tests
 * as a ProgramExit exception, with its code and text left in the recorder. The byte offsets rest
 * on one small declaration: slot 1 begins at 145 and slots are 15 bytes long.
 */
#include "runtime/storage/data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/data_file_testing.h"

namespace tw {
namespace {

using testing::RecordedStop;
using testing::StillClock;
using testing::TempDrive;
using Bytes = std::vector<std::uint8_t>;

// The 4-byte number and the 6-byte name of small_declaration; with the 5-byte slot prefix a slot
// takes 15 bytes.
constexpr std::uint16_t kRecordLength = 10;

// Declares two fields, one picture and no keys, so the descriptor area is 2 x 27 + 6 = 60 bytes
// and slot 1 begins at 85 + 60 = 145. A change here moves the offsets that tests write out by
// hand.
FileDeclaration small_declaration(std::uint16_t attributes) {
  FileDeclaration d;
  d.prefix = "TST";
  d.attributes = attributes;
  d.record_length = kRecordLength;
  FieldDeclaration number;
  number.name = "TST:NUMBER";
  number.type = FieldType::kLong;
  number.offset = 0;
  number.length = 4;
  FieldDeclaration name;
  name.name = "TST:NAME";
  name.type = FieldType::kString;
  name.offset = 4;
  name.length = 6;
  d.fields = {number, name};
  d.pictures = {"@N5"};
  d.name.constant = "TEST.DAT";
  return d;
}

// A record whose first four bytes hold n.
Bytes record(std::uint32_t n) {
  // Blanks fill the name field; the number then overwrites the first four bytes, low byte first.
  Bytes r(kRecordLength, ' ');
  le::put32(r.data(), n);
  return r;
}

// The members are destroyed in reverse order, so file_ goes first, while the drive, the clock, the
// recorder and the declaration it refers to still exist. Keep file_ last.
class DataFileTest : public ::testing::Test {
 protected:
  // Builds a fresh DataFile and leaves it open on an empty TEST.DAT. create closes the file again,
  // hence the separate open. The function returns void because the ASSERT macros require it.
  void make(std::uint16_t attributes = kFileCreate | kFileReclaim) {
    decl_ = small_declaration(attributes);
    file_.emplace(drive_.drives(), clock_, testing::recording_stop(&stop_));
    ASSERT_TRUE(file_->create(kPath, decl_, {}).is_ok());
    ASSERT_TRUE(file_->open(kPath, decl_).is_ok());
  }
  // Appends records whose number equals their slot number, which lets later checks tell where a
  // record has moved. That holds only while the deleted chain is empty: a reused slot would get
  // slot_count + 1 as its number. add_slot changes the header in memory only, so each round stamps
  // and writes it as well.
  void add(int count) {
    for (int i = 0; i < count; ++i) {
      Bytes r = record(static_cast<std::uint32_t>(file_->header().slot_count + 1));
      file_->add_slot(r.data());
      file_->stamp_change();
      file_->write_header();
    }
  }
  // free_slot needs the slot's present status byte, so the slot is read first. free_slot writes
  // the header itself, so no header write follows here.
  void remove(std::uint32_t n) {
    Bytes r(kRecordLength);
    std::uint8_t status = file_->read_slot(n, r.data());
    file_->free_slot(n, status);
  }
  // A deleted slot leaves the buffer untouched, so it yields the initial 0. The read never asks
  // for read-ahead, so it does not fill that buffer, but it is served from it when the slot is
  // there.
  std::uint32_t number_in_slot(std::uint32_t n) {
    Bytes r(kRecordLength, 0);
    file_->read_slot(n, r.data());
    return le::get32(r.data());
  }
  // Reopens the file so that the header comes from the disk.
  Status reopen() {
    if (Status s = file_->close(); !s) return s;
    return file_->open(kPath, decl_);
  }

  static constexpr const char* kPath = "C:\\TEST.DAT";
  TempDrive drive_;
  StillClock clock_;
  RecordedStop stop_;
  FileDeclaration decl_;
  std::optional<DataFile> file_;
};

TEST_F(DataFileTest, CreateWritesHeaderAndDescriptorsOnly) {
  make();
  Bytes bytes = drive_.read_host("TEST.DAT");
  // 85 + 2 fields x 27 + one picture "@N5" (2 + 3 + 1).
  ASSERT_EQ(bytes.size(), 85u + 54u + 6u);
  // Without slots the data offset is also the end of the file, 145.
  EXPECT_EQ(le::get32(&bytes[kHdrDataOffset]), bytes.size());
  EXPECT_EQ(le::get32(&bytes[kHdrSlotCount]), 0u);
  EXPECT_EQ(le::get16(&bytes[kHdrSlotLength]), 15u);
  EXPECT_EQ(le::get16(&bytes[kHdrPictureCount]), 1u);
  // The leading word is the text length plus one: 3 + 1 = 4 for "@N5", followed by the text and a
  // zero byte.
  EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), Bytes({4, 0, '@', 'N', '5', 0}));
  // The change stamp: 22 December 2026 is day 82,539; 13:45:30.25 is 4,953,025 + 1.
  EXPECT_EQ(le::get32(&bytes[kHdrChangeDate]), 82539u);
  EXPECT_EQ(le::get32(&bytes[kHdrChangeTime]), 4953026u);
}

// With no live slot left, first and last live fall to 0 while the slot still counts in slot_count.
// The reopen proves that free_slot put this header on disk, and the unchanged file size proves
// that the next add took slot 1 instead of appending.
TEST_F(DataFileTest, DeletingTheOnlyRecordAndReusingItsSlot) {
  make();
  add(1);
  remove(1);
  ASSERT_TRUE(reopen().is_ok());
  const DataFileHeader& h = file_->header();
  EXPECT_EQ(h.slot_count, 1u);
  EXPECT_EQ(h.deleted_count, 1u);
  EXPECT_EQ(h.free_head, 1u);
  EXPECT_EQ(h.first_live, 0u);
  EXPECT_EQ(h.last_live, 0u);
  std::size_t size = drive_.read_host("TEST.DAT").size();
  Bytes r = record(77);
  EXPECT_EQ(file_->add_slot(r.data()), 1u);
  EXPECT_EQ(drive_.read_host("TEST.DAT").size(), size);
  EXPECT_EQ(file_->header().deleted_count, 0u);
  EXPECT_EQ(file_->header().first_live, 1u);
  EXPECT_EQ(file_->header().last_live, 1u);
  EXPECT_EQ(number_in_slot(1), 77u);
}

// Deleting 3 and then 5 gives the chain 5 -> 3 -> 0. Adds take 5, then 3, and with the chain empty
// the third one appends slot 7.
TEST_F(DataFileTest, DeletedChainIsReusedMostRecentFirst) {
  make();
  add(6);
  remove(3);
  remove(5);
  ASSERT_TRUE(reopen().is_ok());
  EXPECT_EQ(file_->header().free_head, 5u);
  Bytes slot = drive_.read_host("TEST.DAT");
  // The link follows the status byte, so slot 5, at 145 + 4 x 15 = 205, has its link at 206.
  auto link_of = [&](std::uint32_t n) { return le::get32(&slot[file_->slot_position(n) + 1]); };
  EXPECT_EQ(link_of(5), 3u);
  EXPECT_EQ(link_of(3), 0u);
  EXPECT_EQ(slot[file_->slot_position(5)], kSlotAdded | kSlotDeleted);
  Bytes r = record(100);
  EXPECT_EQ(file_->add_slot(r.data()), 5u);
  EXPECT_EQ(file_->add_slot(r.data()), 3u);
  EXPECT_EQ(file_->add_slot(r.data()), 7u);
  EXPECT_EQ(file_->header().deleted_count, 0u);
}

// Deleting links the slot into the chain even without the reclaim attribute; only the reuse
// depends on it. So slot 2 stays the free head while the new record becomes slot 4.
TEST_F(DataFileTest, WithoutReclaimAddAppends) {
  make(kFileCreate);
  add(3);
  remove(2);
  Bytes r = record(9);
  EXPECT_EQ(file_->add_slot(r.data()), 4u);
  EXPECT_EQ(file_->header().deleted_count, 1u);
  EXPECT_EQ(file_->header().free_head, 2u);
}

// Slots 5 and 2 are deleted while they are inside the live range, so neither end moves yet.
// Deleting an end slot must then skip the neighbours that are already deleted, and deleting the
// last live record sets both ends to 0.
TEST_F(DataFileTest, FirstAndLastLiveMovePastDeletedSlots) {
  make();
  add(6);
  remove(5);
  remove(2);
  remove(6);  // last live moves down past 5 to 4
  EXPECT_EQ(file_->header().last_live, 4u);
  remove(1);  // first live moves up past 2 to 3
  EXPECT_EQ(file_->header().first_live, 3u);
  remove(3);
  remove(4);
  EXPECT_EQ(file_->header().first_live, 0u);
  EXPECT_EQ(file_->header().last_live, 0u);
  EXPECT_EQ(file_->live_count(), 0u);
}

TEST_F(DataFileTest, PutSetsTheChangedBitAndKeepsAddedBit) {
  make();
  add(2);
  Bytes r = record(55);
  // The old status comes from the caller, not from the disk, where the held bit was never set:
  // 0x41 gains 0x04 and loses 0x40, giving 0x05.
  std::uint8_t status = file_->rewrite_slot(2, kSlotAdded | kSlotHeld, r.data());
  EXPECT_EQ(status, kSlotAdded | kSlotChanged);
  Bytes bytes = drive_.read_host("TEST.DAT");
  EXPECT_EQ(bytes[file_->slot_position(2)], kSlotAdded | kSlotChanged);
  EXPECT_EQ(number_in_slot(2), 55u);
  EXPECT_EQ(file_->header().slot_count, 2u);
}

TEST_F(DataFileTest, CompactionDropsDeletedSlotsAndRenumbers) {
  make();
  add(5);
  // Slot 4 is marked held so that the move to slot 2 can show the bit being cleared.
  file_->write_status(4, kSlotAdded | kSlotHeld);
  remove(1);
  remove(2);
  file_->compact();
  // Compaction works in place and leaves no file of this name beside the data file.
  EXPECT_FALSE(drive_.exists("TEST.T00"));
  ASSERT_TRUE(reopen().is_ok());
  const DataFileHeader& h = file_->header();
  EXPECT_EQ(h.slot_count, 3u);
  EXPECT_EQ(h.deleted_count, 0u);
  EXPECT_EQ(h.free_head, 0u);
  EXPECT_EQ(h.first_live, 1u);
  EXPECT_EQ(h.last_live, 3u);
  EXPECT_EQ(number_in_slot(1), 3u);
  EXPECT_EQ(number_in_slot(2), 4u);
  EXPECT_EQ(number_in_slot(3), 5u);
  Bytes bytes = drive_.read_host("TEST.DAT");
  // Three slots remain: 145 + 3 x 15 = 190 bytes, so the file was really cut.
  EXPECT_EQ(bytes.size(), h.data_offset + 3u * h.slot_length);
  EXPECT_EQ(bytes[file_->slot_position(2)], kSlotAdded);  // held bit cleared
}

TEST_F(DataFileTest, CompactionOfAnAllDeletedFileLeavesHeaderAndDescriptors) {
  make();
  add(3);
  Bytes before = drive_.read_host("TEST.DAT");
  remove(1);
  remove(2);
  remove(3);
  file_->compact();
  Bytes after = drive_.read_host("TEST.DAT");
  ASSERT_EQ(after.size(), file_->header().data_offset);
  EXPECT_EQ(file_->header().slot_count, 0u);
  EXPECT_EQ(file_->header().first_live, 0u);
  EXPECT_EQ(file_->header().last_live, 0u);
  // The comparison starts after the 85 header bytes, whose counts have changed; the descriptor
  // area must survive byte for byte.
  EXPECT_EQ(Bytes(after.begin() + 85, after.end()),
            Bytes(before.begin() + 85, before.begin() + static_cast<std::ptrdiff_t>(after.size())));
}

// The program ended between a slot write and its header write: compaction makes the
// header and the slots agree again.
TEST_F(DataFileTest, CompactionCuresAHeaderThatMissedAWrite) {
  // In both cases the header claims three slots and none deleted, so compaction cannot rely on its
  // counts: it has to find the deleted bit in the slots, or the bytes after the last counted slot.
  make();
  add(3);
  ASSERT_TRUE(file_->close().is_ok());
  const Bytes sound = drive_.read_host("TEST.DAT");
  const std::size_t slot = decl_.slot_length();
  // A DELETE whose header was not written: slot 2 is marked deleted, the header counts it.
  Bytes missed_delete = sound;
  // The status byte of slot 2: 85 + 54 + 6 + 15 = 160.
  missed_delete[85 + 2 * 27 + 6 + slot] |= kSlotDeleted;
  // An ADD whose header was not written: a fourth slot lies beyond the counted ones.
  Bytes missed_add = sound;
  missed_add.insert(missed_add.end(), sound.end() - static_cast<std::ptrdiff_t>(slot), sound.end());
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint32_t slots;
  };
  for (const Case& c :
       {Case{"missed delete", missed_delete, 2}, Case{"missed add", missed_add, 3}}) {
    SCOPED_TRACE(c.label);
    drive_.write_host("TEST.DAT", c.bytes);
    ASSERT_TRUE(file_->open(kPath, decl_).is_ok());
    file_->compact();
    EXPECT_EQ(file_->header().slot_count, c.slots);
    EXPECT_EQ(file_->header().last_live, c.slots);
    // After the missed delete, record 3 has moved down into slot 2. After the missed add, the
    // uncounted fourth slot is cut off and slot 2 keeps its own record.
    EXPECT_EQ(number_in_slot(2), c.slots == 2 ? 3u : 2u);
    EXPECT_EQ(drive_.read_host("TEST.DAT").size(), file_->slot_position(c.slots + 1));
    ASSERT_TRUE(file_->close().is_ok());
  }
}

TEST_F(DataFileTest, CompactionLeavesASoundFileUntouched) {
  make();
  add(3);
  Bytes before = drive_.read_host("TEST.DAT");
  // Moves the clock so that a header written again would carry another change time and break the
  // byte comparison.
  clock_.time.second = 59;
  file_->compact();
  EXPECT_EQ(drive_.read_host("TEST.DAT"), before);
}

TEST_F(DataFileTest, ReadAheadServesReadsFromMemoryAndFollowsWrites) {
  make();
  add(4);
  file_->set_read_ahead(3);
  EXPECT_EQ(number_in_slot(1), 1u);  // not yet buffered: read from disk
  Bytes r(kRecordLength);
  file_->read_slot(2, r.data(), /*read_ahead=*/true);  // fills slots 2..4
  // Damage slot 3 on disk behind the engine's back: the buffered copy is used.
  Bytes bytes = drive_.read_host("TEST.DAT");
  // This is the low byte of the record's number, so on disk 3 becomes 0xEE.
  bytes[file_->slot_position(3) + kSlotPrefixSize] = 0xEE;
  drive_.write_host("TEST.DAT", bytes);
  EXPECT_EQ(number_in_slot(3), 3u);
  // A rewrite inside the run updates the copy as well as the disk.
  Bytes changed = record(40);
  file_->rewrite_slot(4, kSlotAdded, changed.data());
  EXPECT_EQ(number_in_slot(4), 40u);
  remove(2);
  EXPECT_EQ(file_->read_status(2) & kSlotDeleted, kSlotDeleted);
  file_->drop_read_ahead();
  // The block cache still holds what the engine itself wrote; the file on disk, read
  // afresh after a reopen, has the damage.
  EXPECT_EQ(number_in_slot(3), 3u);
  ASSERT_TRUE(reopen().is_ok());
  EXPECT_EQ(number_in_slot(3) & 0xFF, 0xEEu);
}

// Damaged files: each case changes the bytes of a file with three records and expects
// OPEN to return the code, or the engine to stop with the code and the file's path.
struct DamageCase {
  const char* label;
  void (*damage)(Bytes& b);
  std::uint16_t open_result;  // 0: OPEN succeeds
  std::uint16_t stop_code;    // stop expected at OPEN (open_result 0) or on reading slot 3
};

// The sound file is 190 bytes, with slot 3 at 175 to 189, so cutting 3 bytes makes the read of
// slot 3 fall short. An excessive slot count is not refused at OPEN: slot 3 still reads well, and
// only a slot past the end of the file stops.
const DamageCase kDamageCases[] = {
    {"short header", [](Bytes& b) { b.resize(84); }, 53, 0},
    {"empty file", [](Bytes& b) { b.clear(); }, 53, 0},
    {"wrong signature", [](Bytes& b) { b[1] = 0x34; }, 53, 0},
    {"refused bit", [](Bytes& b) { b[kHdrAttributes] |= kFileRefused; }, 53, 0},
    {"owner bit", [](Bytes& b) { b[kHdrAttributes] |= kFileOwned; }, 53, 0},
    {"data offset inside header", [](Bytes& b) { le::put32(&b[kHdrDataOffset], 40); }, 53, 0},
    {"record length one byte off", [](Bytes& b) { b[kHdrSlotLength] += 1; }, 0, 47},
    {"truncated last slot", [](Bytes& b) { b.resize(b.size() - 3); }, 0, 36},
    {"slot count beyond the file", [](Bytes& b) { le::put32(&b[kHdrSlotCount], 0x7FFFFFFF); }, 0,
     0},
};

TEST_F(DataFileTest, DamagedFilesGiveTheDefinedError) {
  make();
  add(3);
  ASSERT_TRUE(file_->close().is_ok());
  const Bytes sound = drive_.read_host("TEST.DAT");
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.label);
    Bytes b = sound;
    c.damage(b);
    drive_.write_host("TEST.DAT", b);
    // Clears the code and text of the previous case, which would otherwise satisfy the checks of
    // this one.
    stop_ = {};
    Status s;
    bool stopped = false;
    try {
      s = file_->open(kPath, decl_);
    } catch (const ProgramExit&) {
      stopped = true;
    }
    if (c.open_result != 0) {
      EXPECT_EQ(s.code(), c.open_result);
      EXPECT_FALSE(file_->is_open());
      continue;
    }
    if (c.stop_code == 47) {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(stop_.code, 47);
      EXPECT_EQ(stop_.text, kPath);
      EXPECT_FALSE(file_->is_open());
      continue;
    }
    ASSERT_TRUE(s.is_ok());
    Bytes r(kRecordLength);
    try {
      file_->read_slot(3, r.data());
      // Reached only when the read returned, which is right only for a case that expects no stop.
      EXPECT_EQ(c.stop_code, 0);
    } catch (const ProgramExit&) {
      EXPECT_EQ(stop_.code, c.stop_code);
      EXPECT_EQ(stop_.text, kPath);
    }
    if (c.stop_code == 0) {
      // A slot number the file does not physically hold stops with 36 when read.
      try {
        // The patched count of 0x7FFFFFFF makes 1000 a permitted slot number, yet its position,
        // 145 + 999 x 15 = 15130, lies far beyond the 190 bytes of the file.
        file_->read_slot(1000, r.data());
        ADD_FAILURE() << "read beyond the file did not stop";
      } catch (const ProgramExit&) {
        EXPECT_EQ(stop_.code, 36);
      }
    }
    // A stop while reading leaves the file open, so it is closed here before the next case opens
    // it; the failing opens above have already closed it.
    ASSERT_TRUE(file_->close().is_ok());
  }
}

TEST_F(DataFileTest, ADeletedChainLeadingToALiveSlotStops) {
  make();
  add(3);
  remove(2);
  ASSERT_TRUE(file_->close().is_ok());
  Bytes b = drive_.read_host("TEST.DAT");
  // The true head is slot 2. add_slot must check the status of the slot the head names before it
  // writes, or it would overwrite a live record.
  le::put32(&b[kHdrFreeHead], 3);  // slot 3 is live
  drive_.write_host("TEST.DAT", b);
  ASSERT_TRUE(file_->open(kPath, decl_).is_ok());
  Bytes r = record(1);
  EXPECT_THROW(file_->add_slot(r.data()), ProgramExit);
  EXPECT_EQ(stop_.code, 36);
  EXPECT_EQ(number_in_slot(3), 3u);  // the live record was not overwritten
}

TEST_F(DataFileTest, MemoFileIsCreatedAndCheckedAtOpen) {
  // Set up by hand because make would replace the declaration with one that has no memo. The memo
  // file takes the data file's name with the extension MEM; NOTES goes only into the header.
  decl_ = small_declaration(kFileCreate | kFileMemo);
  decl_.memo_name = "NOTES";
  decl_.memo_length = 100;
  decl_.memo_width = 40;
  file_.emplace(drive_.drives(), clock_, testing::recording_stop(&stop_));
  ASSERT_TRUE(file_->create(kPath, decl_, {}).is_ok());
  EXPECT_EQ(drive_.read_host("TEST.MEM"), Bytes({0x4D, 0x33, 0, 0, 0, 0}));
  Bytes header = drive_.read_host("TEST.DAT");
  EXPECT_EQ(le::get16(&header[kHdrMemoLength]), 100u);
  EXPECT_EQ(le::get16(&header[kHdrMemoWidth]), 40u);
  EXPECT_EQ(header[kHdrMemoName], 'N');
  ASSERT_TRUE(file_->open(kPath, decl_).is_ok());
  ASSERT_TRUE(file_->close().is_ok());

  drive_.write_host("TEST.MEM", {0x4D, 0x34, 0, 0, 0, 0});
  EXPECT_EQ(file_->open(kPath, decl_).code(), 53);
  std::filesystem::remove(drive_.host("TEST.MEM"));
  EXPECT_EQ(file_->open(kPath, decl_).code(), 2);
  // The data file itself was found, but a failing memo file closes it again.
  EXPECT_FALSE(file_->is_open());
  drive_.write_host("TEST.MEM", {0x4D, 0x33, 0, 0, 0, 0});
  // The header on disk still says 100. A memo length that differs stops with 47, as a wrong slot
  // length does, but with the memo file's path as the text.
  decl_.memo_length = 99;
  EXPECT_THROW((void)file_->open(kPath, decl_), ProgramExit);
  EXPECT_EQ(stop_.code, 47);
  EXPECT_EQ(stop_.text, "C:\\TEST.MEM");
  EXPECT_FALSE(file_->is_open());
}

TEST_F(DataFileTest, MissingFileReturnsTheDosError) {
  decl_ = small_declaration(kFileCreate);
  file_.emplace(drive_.drives(), clock_, testing::recording_stop(&stop_));
  EXPECT_EQ(file_->open("C:\\NONE.DAT", decl_).code(), 2);
  EXPECT_FALSE(file_->is_open());
}

TEST_F(DataFileTest, HeaderWritesStoreTheDeclarationsAttributesAndMemoName) {
  make();
  ASSERT_TRUE(file_->close().is_ok());
  Bytes b = drive_.read_host("TEST.DAT");
  // The file now claims a memo that the declaration lacks. The open succeeds without a memo file
  // because the declaration's attributes decide.
  b[kHdrAttributes] = 0x08;  // memo bit, no reclaim, no create
  std::memcpy(&b[kHdrMemoName], "OLDMEMO     ", 12);
  std::memcpy(&b[kHdrRecordName], "OTHER       ", 12);
  drive_.write_host("TEST.DAT", b);
  ASSERT_TRUE(file_->open(kPath, decl_).is_ok());
  // Any header write would do; this one carries the loaded header, with the declaration's
  // attributes and memo name, back to the disk.
  add(1);
  Bytes after = drive_.read_host("TEST.DAT");
  EXPECT_EQ(le::get16(&after[kHdrAttributes]), kFileCreate | kFileReclaim);
  EXPECT_EQ(Bytes(&after[kHdrMemoName], &after[kHdrMemoName] + 12), Bytes(12, ' '));
  EXPECT_EQ(Bytes(&after[kHdrRecordName], &after[kHdrRecordName] + 5),
            Bytes({'O', 'T', 'H', 'E', 'R'}));  // copied from the file
}

TEST_F(DataFileTest, OpenWaitsWhileTheFileIsLocked) {
  make();
  ASSERT_TRUE(file_->close().is_ok());
  Bytes b = drive_.read_host("TEST.DAT");
  b[kHdrAttributes] |= kFileLocked;
  drive_.write_host("TEST.DAT", b);
  int waits = 0;
  // A second DataFile is needed because make passes no lock-wait function. The third call clears
  // the lock bit on disk, so the open can end only by reading the header again after each wait,
  // and exactly three waits are expected.
  DataFile waiting(drive_.drives(), clock_, testing::recording_stop(&stop_), [&] {
    if (++waits == 3) {
      Bytes unlocked = b;
      unlocked[kHdrAttributes] &= static_cast<std::uint8_t>(~kFileLocked);
      drive_.write_host("TEST.DAT", unlocked);
    }
  });
  EXPECT_TRUE(waiting.open(kPath, decl_).is_ok());
  EXPECT_EQ(waits, 3);
}

}  // namespace
}  // namespace tw
