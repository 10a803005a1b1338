/*
 * Holds payees and remarks in memory, folded to capitals and blank-padded to fixed widths. The
 * vector is indexed by record number less one, and keep() lengthens it when a higher number
 * arrives. Both lookups go through texts(), which answers a number outside the vector with a blank
 * entry, so callers need no check of their own.
 */
#include "app/register/register_texts.h"

#include <algorithm>

namespace tw::app {

char find_case(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  switch (static_cast<unsigned char>(c)) {
    case 0x87:  // ç
      return '\x80';
    case 0x81:  // ü
      return '\x9A';
    case 0x82:  // é
      return '\x90';
    case 0x84:  // ä
      return '\x8E';
    case 0x86:  // å
      return '\x8F';
    case 0x91:  // æ
      return '\x92';
    case 0x94:  // ö
      return '\x99';
    case 0xA4:  // ñ
      return '\xA5';
    default:
      return c;
  }
}

namespace {

template <std::size_t N>
void copy_upper(std::string_view from, std::array<char, N>& to) {
  // Blanks go in first, so that a short text comes out padded; one longer than N is cut to N.
  to.fill(' ');
  const std::size_t n = std::min(from.size(), N);
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = find_case(from[i]);
  }
}

}  // namespace

void RegisterTexts::keep(std::int32_t record_no, const RegRecord& record) {
  if (record_no < 1) return;
  const auto at = static_cast<std::size_t>(record_no - 1);
  // Record number 5 in an empty vector makes five elements, with 1 to 4 blank until their own
  // records are kept. Growing can move the elements, which ends the life of views handed out
  // earlier.
  if (at >= by_record_.size()) {
    Texts blank;
    blank.payee.fill(' ');
    blank.remark.fill(' ');
    by_record_.resize(at + 1, blank);
  }
  copy_upper(record.PAYEE.view(), by_record_[at].payee);
  copy_upper(record.REMARK.view(), by_record_[at].remark);
}

const RegisterTexts::Texts& RegisterTexts::texts(std::int32_t record_no) const {
  // Static because a reference to it is returned.
  static const Texts kBlank = [] {
    Texts t;
    t.payee.fill(' ');
    t.remark.fill(' ');
    return t;
  }();
  if (record_no < 1 || static_cast<std::size_t>(record_no) > by_record_.size()) return kBlank;
  return by_record_[static_cast<std::size_t>(record_no - 1)];
}

std::string_view RegisterTexts::payee(std::int32_t record_no) const {
  const Texts& t = texts(record_no);
  return {t.payee.data(), t.payee.size()};
}

std::string_view RegisterTexts::remark(std::int32_t record_no) const {
  const Texts& t = texts(record_no);
  return {t.remark.data(), t.remark.size()};
}

void RegisterTexts::clear() {
  // clear() alone would keep the capacity.
  by_record_.clear();
  by_record_.shrink_to_fit();
}

}  // namespace tw::app
