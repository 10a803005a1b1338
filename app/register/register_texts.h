#pragma once
// The payee and remark of every entry of the register screen's table, kept in memory
// beside it by record number, so that Find (Ctrl+F, F3) reads texts without touching
// the disk. The texts are kept upper-cased (find_case), as Find compares them.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/shell/records.h"

namespace tw::app {

// A character of a payee or remark (code page 437) as Find compares it: a-z as A-Z, and
// the code page's small letters that have a capital in it (ç ü é ä å æ ö ñ) as that
// capital, so that "MÜLLER" finds "Müller".
char find_case(char c);

class RegisterTexts {
 public:
  static constexpr std::size_t kPayeeSize = 46;   // REG:PAYEE
  static constexpr std::size_t kRemarkSize = 25;  // REG:REMARK

  // Keeps the payee and remark of the record with that record number (from 1), in
  // place of what was kept for it before. A record number below 1 is not kept.
  void keep(std::int32_t record_no, const RegRecord& record);
  // The upper-cased payee and remark kept for the record number, blank-padded to their
  // fields' sizes; blanks when nothing was kept for it.
  std::string_view payee(std::int32_t record_no) const;
  std::string_view remark(std::int32_t record_no) const;
  // Forgets every text and gives the memory back.
  void clear();

 private:
  struct Texts {
    std::array<char, kPayeeSize> payee;
    std::array<char, kRemarkSize> remark;
  };
  const Texts& texts(std::int32_t record_no) const;

  std::vector<Texts> by_record_;  // record number n at n - 1
};

}  // namespace tw::app
