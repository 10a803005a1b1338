#pragma once
// Test support for the key file tests: the register's keys and the remembered checks'
// payee key as declarations, key values made from plain numbers and texts, and a
// fixture with one key file on a temporary drive.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/storage/data_file_bytes.h"
#include "runtime/storage/data_file_testing.h"
#include "runtime/storage/key_file.h"
#include "runtime/storage/key_file_checker.h"
#include "runtime/storage/key_file_format.h"
#include "runtime/storage/key_value.h"

namespace tw::testing {

using Bytes = std::vector<std::uint8_t>;

// Register record: check number SHORT at 46, date LONG at 48, payee STRING(46) at 0.
inline KeyDeclaration check_key() {
  return KeyDeclaration{"REG:CHECK_KEY", 0x00, {{FieldType::kShort, 2, 46, 2}}};
}
inline KeyDeclaration date_key() {
  return KeyDeclaration{
      "REG:DATE_KEY", 0x50, {{FieldType::kLong, 3, 48, 4}, {FieldType::kShort, 2, 46, 2}}};
}
inline KeyDeclaration payee_key(std::uint8_t attributes = 0x70) {
  return KeyDeclaration{"REM:PAYEE_KEY", attributes, {{FieldType::kString, 1, 0, 46}}};
}

// A register-shaped record (107 bytes) with the given check number, date and payee.
inline Bytes reg_record(std::int16_t check, std::int32_t date = 0, std::string_view payee = "") {
  Bytes r(107, ' ');
  std::memcpy(r.data() + 46, &check, 2);
  std::memcpy(r.data() + 48, &date, 4);
  std::memcpy(r.data(), payee.data(), std::min<std::size_t>(payee.size(), 46));
  return r;
}

inline Bytes value_of(const KeyDeclaration& key, std::int16_t check, std::int32_t date = 0,
                      std::string_view payee = "") {
  return make_key_value(key, reg_record(check, date, payee).data());
}

class KeyFileFixture {
 public:
  explicit KeyFileFixture(KeyDeclaration key) : key_(std::move(key)) {}
  static constexpr const char* kPath = "C:\\TEST.K01";
  static constexpr const char* kHostName = "TEST.K01";

  // Creates the key file and opens it.
  void create_and_open() {
    Status s = KeyFile::create(drive_.drives(), kPath, key_);
    if (!s.is_ok()) throw ProgramExit{s.code()};
    if (Status o = open(); !o.is_ok()) throw ProgramExit{o.code()};
  }
  Status open() {
    file_.emplace(drive_.drives(), recording_stop(&stop_));
    return file_->open(kPath, key_);
  }
  void reopen() {
    file_.reset();
    if (Status s = open(); !s.is_ok()) throw ProgramExit{s.code()};
  }
  KeyFile& file() { return *file_; }
  TempDrive& drive() { return drive_; }
  const KeyDeclaration& key() const { return key_; }
  const RecordedStop& stopped() const { return stop_; }

  Bytes bytes() const { return drive_.read_host(kHostName); }
  Bytes node(std::uint32_t n) const {
    Bytes all = bytes();
    return Bytes(all.begin() + n * 512, all.begin() + (n + 1) * 512);
  }
  KeyFileCheck check() { return check_key_file(drive_.drives(), kPath, key_); }

  // The record numbers of a walk from first to last.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> out;
    KeyPosition pos;
    for (std::uint32_t r = file_->first(&pos); r != 0; r = file_->next(&pos)) out.push_back(r);
    return out;
  }

 private:
  KeyDeclaration key_;
  TempDrive drive_;
  RecordedStop stop_;
  std::optional<KeyFile> file_;
};

// The findings of a check as one line each, for failure messages.
inline std::string describe(const std::vector<CheckFinding>& findings) {
  std::string out;
  for (const CheckFinding& f : findings) {
    out += "(" + f.invariant + ") " + std::to_string(f.code) + " " + f.text + "\n";
  }
  return out;
}

}  // namespace tw::testing
