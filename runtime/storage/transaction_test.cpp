// Transactions of a file set: grouping, rollback, the full disk, the one-writer lock,
// recovery's notice, the commit observer and the log's own checks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/core/error_codes.h"
#include "runtime/storage/crc32.h"
#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/record_file_testing.h"
#include "runtime/storage/test_declarations.h"
#include "runtime/storage/transaction_log.h"
#include "runtime/storage/transaction_log_format.h"

namespace tw {
namespace {

using testing::kRegisterLength;
using testing::register_test_declaration;

void set_entry(RecordFile& f, std::int16_t check, std::uint32_t date) {
  std::fill_n(f.record(), kRegisterLength, ' ');
  le::put16(f.record() + 46, static_cast<std::uint16_t>(check));
  le::put32(f.record() + 48, date);
}

struct Fixture {
  testing::StorageRun run;
  RecordFile& f = run.storage.declare(register_test_declaration("HOME.REG"));
  Fixture() {
    f.create();
    for (int i = 1; i <= 20; ++i) {
      set_entry(f, static_cast<std::int16_t>(100 + i), 80000 + static_cast<std::uint32_t>(i));
      f.add();
    }
  }
  std::vector<std::vector<std::uint8_t>> files() const {
    return {run.read_host("HOME.REG"), run.read_host("HOME.K01"), run.read_host("HOME.K02")};
  }
};

TEST(Transaction, AGroupOfStatementsIsOneCommitWithOneLogSync) {
  Fixture x;
  const Transaction::Counts before = x.f.transaction_counts();
  x.f.begin_transaction("clear");
  for (std::uint32_t n = 1; n <= 10; ++n) {
    x.f.get(n);
    x.f.delete_();
  }
  set_entry(x.f, 0, 80010);
  x.f.add();
  // Nothing reaches the files before the commit; the program itself reads its changes.
  EXPECT_EQ(x.f.records(testing::kRegisterCheckKey), 10u);
  x.f.commit_transaction();
  const Transaction::Counts after = x.f.transaction_counts();
  EXPECT_EQ(after.commits - before.commits, 1u);
  EXPECT_EQ(after.syncs - before.syncs, 1u);
  x.f.close();
  EXPECT_FALSE(x.run.exists("HOME.LOG"));  // deleted when the writer closes
  x.f.open();
  EXPECT_EQ(x.f.records(testing::kRegisterDateKey), 11u);
}

TEST(Transaction, RollBackLeavesTheFilesAsTheyWere) {
  Fixture x;
  const auto before = x.files();
  x.f.begin_transaction();
  x.f.get(3);
  x.f.delete_();
  set_entry(x.f, 500, 90000);
  x.f.add();
  x.f.roll_back_transaction();
  EXPECT_EQ(x.files(), before);
  EXPECT_EQ(x.f.records(testing::kRegisterCheckKey), 20u);
  x.f.get(3);  // the engine's own copies went back too
  EXPECT_EQ(x.run.rt.error_code(), 0);
  set_entry(x.f, 500, 90000);
  x.f.add();
  EXPECT_EQ(x.run.rt.error_code(), 0);
  EXPECT_EQ(x.f.records(testing::kRegisterCheckKey), 21u);
}

TEST(Transaction, AFullDiskRollsBackAndNamesTheFile) {
  Fixture x;
  const auto before = x.files();
  testing::StorageRun::Stop stop = x.run.stop_of([&] {
    x.f.begin_transaction();
    for (int i = 0; i < 60; ++i) {  // enough for new key nodes
      set_entry(x.f, static_cast<std::int16_t>(600 + i), 70000);
      x.f.add();
    }
    // The commit's first write (to the log) finds the disk full; the dump file can
    // still be written after it.
    x.run.platform.drives().fail(DiskOp::kWrite, ENOSPC, 1);
    x.f.commit_transaction();
  });
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.code, 36);
  EXPECT_EQ(stop.text, "C:\\HOME.REG: DISK FULL");
  EXPECT_EQ(x.files(), before);
}

TEST(Transaction, OneWriterAtATimeReadersStillRead) {
  Fixture x;
  // A second program on the same directory.
  MemoryPlatform second(x.run.platform.root());
  Runtime rt2(second);
  Storage storage2(rt2);
  storage2.set_identity("tallyutil", 4321);
  RecordFile& g = storage2.declare(register_test_declaration("HOME.REG"));
  g.open();
  EXPECT_EQ(rt2.error_code(), err::kFileIsAlreadyLocked);
  EXPECT_FALSE(g.is_open());
  EXPECT_EQ(in_use_message("C:\\HOME.REG", g.lock_holder()),
            "C:\\HOME.REG is in use by Tallywick (process " + std::to_string(::getpid()) + ")");
  // A reader opens and sees the committed records.
  ASSERT_TRUE(g.open_file(true, OpenMode::kRead).is_ok());
  EXPECT_EQ(g.records(testing::kRegisterCheckKey), 20u);
  g.close();
  // Once the writer closes, the second program may write.
  x.f.close();
  g.open();
  EXPECT_EQ(rt2.error_code(), 0);
  x.f.open();
  EXPECT_EQ(x.run.rt.error_code(), err::kFileIsAlreadyLocked);
  EXPECT_EQ(in_use_message("C:\\HOME.REG", x.f.lock_holder()),
            "C:\\HOME.REG is in use by tallyutil (process 4321)");
}

// A writer killed right after its commit reached the log: the next open completes the
// change and says so once.
TEST(Transaction, RecoveryCompletesACommittedChangeAndSaysSo) {
  Fixture x;
  x.f.close();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MemoryPlatform p(x.run.platform.root());
    Runtime rt(p);
    Storage s(rt);
    RecordFile& f = s.declare(register_test_declaration("HOME.REG"));
    f.open();
    // The changing calls of the first commit: log create, header write, truncate, sync,
    // records write, sync; then the in-place writes. End at the first of those.
    p.drives().end_process_at_change(p.drives().changes() + 7);
    f.get(5);
    f.delete_();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), FaultyDrives::kKilledStatus);
  ASSERT_TRUE(x.run.exists("HOME.LOG"));
  x.f.open();
  EXPECT_EQ(x.run.storage.take_notices(),
            std::vector<std::string>{"C:\\HOME.REG: an interrupted change was completed"});
  EXPECT_EQ(x.f.records(testing::kRegisterCheckKey), 19u);
  EXPECT_FALSE(x.run.exists("HOME.LOG"));
  x.f.close();
  x.f.open();
  EXPECT_TRUE(x.run.storage.take_notices().empty());  // once
}

class Recorder final : public CommitObserver {
 public:
  std::vector<std::uint8_t> attachment(std::string_view label,
                                       std::span<const RecordChange> changes) override {
    label_ = std::string(label);
    kinds_.clear();
    for (const RecordChange& c : changes) kinds_.push_back(c.kind);
    before_ = changes.empty() ? std::vector<std::uint8_t>{} : changes.front().before;
    return {'j', 'o', 'u', 'r'};
  }
  void committed(std::span<const std::uint8_t> bytes, bool recovered) override {
    committed_.emplace_back(bytes.begin(), bytes.end());
    recovered_ = recovered;
  }
  std::string label_;
  std::vector<RecordChange::Kind> kinds_;
  std::vector<std::uint8_t> before_;
  std::vector<std::vector<std::uint8_t>> committed_;
  bool recovered_ = false;
};

TEST(Transaction, TheObserverSeesTheRecordsChangedAndItsBytesAreInTheLog) {
  Fixture x;
  Recorder recorder;
  x.f.set_commit_observer(&recorder);
  x.f.begin_transaction("Alt+X by user");
  x.f.get(2);
  const std::vector<std::uint8_t> old(x.f.record(), x.f.record() + kRegisterLength);
  le::put32(x.f.record() + 48, 90000);
  x.f.put();
  x.f.get(4);
  x.f.delete_();
  x.f.commit_transaction();
  EXPECT_EQ(recorder.label_, "Alt+X by user");
  EXPECT_EQ(recorder.kinds_, (std::vector<RecordChange::Kind>{RecordChange::Kind::kPut,
                                                              RecordChange::Kind::kDelete}));
  EXPECT_EQ(recorder.before_, old);
  ASSERT_EQ(recorder.committed_.size(), 1u);
  EXPECT_FALSE(recorder.recovered_);
  LogScan scan;
  ASSERT_EQ(scan_log(x.run.platform.drives(), "C:\\HOME.LOG", &scan), 0);
  ASSERT_FALSE(scan.committed.empty());
  EXPECT_EQ(scan.committed.back().attachment, (std::vector<std::uint8_t>{'j', 'o', 'u', 'r'}));
  EXPECT_TRUE(scan.committed.back().applied);
  EXPECT_FALSE(scan.interrupted);
}

// The observer keeps the attachments itself (a change journal): it is told to make them
// durable while the log still holds them, before the close empties and deletes it.
TEST(Transaction, TheObserverMakesItsBytesDurableBeforeTheLogGoes) {
  class Durable final : public CommitObserver {
   public:
    explicit Durable(testing::StorageRun& run) : run_(run) {}
    std::vector<std::uint8_t> attachment(std::string_view, std::span<const RecordChange>) override {
      return {'j'};
    }
    void committed(std::span<const std::uint8_t>, bool) override { ++committed_; }
    void make_durable() override {
      log_there_.push_back(committed_ > 0 && run_.exists("HOME.LOG"));
    }
    testing::StorageRun& run_;
    int committed_ = 0;
    std::vector<bool> log_there_;
  };
  Fixture x;
  Durable observer(x.run);
  x.f.set_commit_observer(&observer);
  x.f.get(1);
  x.f.delete_();
  EXPECT_TRUE(observer.log_there_.empty());  // a commit alone syncs only the log
  x.f.close();
  EXPECT_EQ(observer.committed_, 1);
  EXPECT_EQ(observer.log_there_, std::vector<bool>{true});
  EXPECT_FALSE(x.run.exists("HOME.LOG"));
  x.f.set_commit_observer(nullptr);
}

// The journal's bytes of a change that the writer committed but did not finish in
// place reach the observer of the next open.
TEST(Transaction, RecoveryHandsTheObserverTheAttachmentsOfTheLog) {
  Fixture x;
  x.f.close();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    MemoryPlatform p(x.run.platform.root());
    Runtime rt(p);
    Storage s(rt);
    Recorder recorder;
    RecordFile& f = s.declare(register_test_declaration("HOME.REG"));
    f.set_commit_observer(&recorder);
    f.open();
    f.get(5);
    p.drives().end_process_at_change(p.drives().changes() + 7);  // the first in-place write
    f.delete_();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), FaultyDrives::kKilledStatus);
  Recorder recorder;
  x.f.set_commit_observer(&recorder);
  x.f.open();
  ASSERT_EQ(recorder.committed_.size(), 1u);
  EXPECT_EQ(recorder.committed_[0], (std::vector<std::uint8_t>{'j', 'o', 'u', 'r'}));
  EXPECT_TRUE(recorder.recovered_);
  EXPECT_EQ(x.f.records(testing::kRegisterCheckKey), 19u);
}

TEST(TransactionLog, ScanFindsACutRecordAndADamagedHeader) {
  Fixture x;
  x.f.get(1);
  x.f.delete_();
  std::vector<std::uint8_t> log = x.run.read_host("HOME.LOG");
  LogScan whole;
  ASSERT_EQ(scan_log(x.run.platform.drives(), "C:\\HOME.LOG", &whole), 0);
  x.f.close();
  ASSERT_FALSE(whole.interrupted);
  // The records end with a terminator in room kept for more; the cases below cut the
  // file right after the last record.
  EXPECT_EQ(log.size(), logfmt::kLogPreallocate);
  log.resize(whole.sound_end);
  ASSERT_GT(log.size(), 64u);
  struct Case {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool header_sound;
    bool interrupted;
  };
  const Case cases[] = {
      {"sound", [](std::vector<std::uint8_t>&) {}, true, false},
      {"cut inside a record", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 30); }, true,
       true},
      {"a flipped byte", [](std::vector<std::uint8_t>& b) { b[40] ^= 1; }, true, true},
      {"damaged header", [](std::vector<std::uint8_t>& b) { b[12] ^= 1; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> bytes = log;
    c.damage(bytes);
    x.run.write_host("COPY.LOG", bytes);
    LogScan scan;
    ASSERT_EQ(scan_log(x.run.platform.drives(), "C:\\COPY.LOG", &scan), 0);
    EXPECT_EQ(scan.header_sound, c.header_sound);
    EXPECT_EQ(scan.interrupted, c.interrupted);
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// Many changes of one session, grouped and single, with the files in place checked
// after every commit as another program would read them.
TEST(Transaction, TheFilesInPlaceAreSoundAfterEveryCommitOfASession) {
  Fixture x;
  const FileDeclaration decl = register_test_declaration("HOME.REG");
  auto sound = [&](const std::string& when) {
    DataFileCheck data = check_data_file(x.run.platform.drives(), "C:\\HOME.REG", decl);
    std::string out;
    for (const CheckFinding& f : data.findings) out += "data: " + f.text + "\n";
    for (std::size_t k = 0; k < decl.keys.size(); ++k) {
      KeyFileCheck key = check_key_file(x.run.platform.drives(),
                                        "C:\\HOME.K0" + std::to_string(k + 1), decl.keys[k]);
      if (data.readable && key.exists)
        check_key_against_data(decl.keys[k], decl.record_length, data, &key);
      for (const CheckFinding& f : key.findings) out += "key: " + f.text + "\n";
    }
    EXPECT_EQ(out, "") << when;
  };
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::int16_t check = 1000;
  for (int round = 0; round < 60; ++round) {
    const bool group = round % 3 == 0;
    if (group) x.f.begin_transaction();
    for (int i = 0; i < (group ? 8 : 1); ++i) {
      const std::uint32_t n = 1 + next() % x.f.data_file().header().slot_count;
      x.f.get(n);
      if (x.f.pointer() == n && next() % 2 == 0) {
        x.f.delete_();
      } else if (x.f.pointer() == n) {
        le::put32(x.f.record() + 48, 70000 + next() % 1000);
        x.f.put();
      } else {
        set_entry(x.f, ++check, 70000 + next() % 1000);
        x.f.add();
      }
    }
    if (group) x.f.commit_transaction();
    if (round % 20 == 19) x.f.pack();
    sound("round " + std::to_string(round));
  }
}

}  // namespace
}  // namespace tw

namespace tw {
namespace {

// The log's check is the standard CRC-32: its check value, and in pieces as whole.
TEST(TransactionLog, TheCheckIsCrc32) {
  const std::string digits = "123456789";
  const auto* p = reinterpret_cast<const std::uint8_t*>(digits.data());
  EXPECT_EQ(crc32(p, digits.size()), 0xCBF43926u);
  EXPECT_EQ(crc32(p + 5, 4, crc32(p, 5)), 0xCBF43926u);
}

}  // namespace
}  // namespace tw
