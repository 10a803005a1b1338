#include "tools/statements/register_entries.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/shell/file_declarations.h"
#include "platform/cp437.h"
#include "runtime/storage/data_file_bytes.h"

namespace tw::tallyutil {

namespace {

constexpr int kAmountNibbles = 7;  // DECIMAL(5,2): sign nibble and seven digits

std::string text_of(const std::uint8_t* p, std::size_t n) {
  return cp437_field_to_utf8(std::string_view(reinterpret_cast<const char*>(p), n));
}

std::int64_t cents_of(const std::uint8_t* p) {
  std::int64_t v = 0;
  for (int i = 1; i <= kAmountNibbles; ++i) {
    const int nibble = (i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F;
    v = v * 10 + std::min(nibble, 9);
  }
  return (p[0] & 0x80) ? -v : v;
}

void put_cents(std::int64_t cents, std::uint8_t* p) {
  std::memset(p, 0, 4);
  std::int64_t v = cents < 0 ? -cents : cents;
  for (int i = kAmountNibbles; i >= 1; --i) {
    const auto digit = static_cast<std::uint8_t>(v % 10);
    v /= 10;
    if (i % 2 == 0) {
      p[i / 2] = static_cast<std::uint8_t>(p[i / 2] | (digit << 4));
    } else {
      p[i / 2] = static_cast<std::uint8_t>(p[i / 2] | digit);
    }
  }
  if (cents < 0) p[0] |= 0x80;
}

// Decodes one UTF-8 character at text[*i]; returns it, or U+FFFD for a byte that does
// not begin a valid sequence (then one byte is taken).
char32_t next_char(std::string_view text, std::size_t* i) {
  const auto c = static_cast<unsigned char>(text[*i]);
  std::size_t len = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
  if (len == 0 || *i + len > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(text[*i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++*i;
    return 0xFFFD;
  }
  *i += len;
  return cp;
}

}  // namespace

std::int64_t RegisterEntry::signed_cents() const {
  return type == 2 ? deposit_cents : -check_cents;
}

bool RegisterEntry::cleared() const {
  std::string upper = mark;
  while (!upper.empty() && upper.back() == ' ') upper.pop_back();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper != "NO";
}

RegisterEntry register_entry_from_record(const std::uint8_t* r, std::uint32_t number) {
  RegisterEntry e;
  e.record = number;
  e.date = static_cast<std::int32_t>(le::get32(r + reg_field::kDate));
  e.check_number = static_cast<std::int16_t>(le::get16(r + reg_field::kCheckNumber));
  e.type = r[reg_field::kActionType];
  e.check_cents = cents_of(r + reg_field::kCheckAmt);
  e.deposit_cents = cents_of(r + reg_field::kDepositAmt);
  e.payee = text_of(r + reg_field::kPayee, 46);
  e.remark = text_of(r + reg_field::kRemark, 25);
  e.mark = text_of(r + reg_field::kReconcile, 3);
  return e;
}

std::string pc_text(std::string_view utf8, std::size_t width) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size() && out.size() < width;) {
    const char32_t cp = next_char(utf8, &i);
    if (cp < 0x20 || cp == 0x7F) {
      out += ' ';
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (auto b = cp437_from_unicode(cp)) {
      out += static_cast<char>(*b);
    } else {
      out += '?';
    }
  }
  out.resize(width, ' ');
  return out;
}

void set_register_mark(std::string_view mark, std::uint8_t* record) {
  const std::string field = pc_text(mark, 3);
  std::memcpy(record + reg_field::kReconcile, field.data(), 3);
}

void register_record_from_entry(const RegisterEntry& e, std::uint8_t* r) {
  std::memset(r, ' ', kRegRecordLength);
  const std::string payee = pc_text(e.payee, 46);
  const std::string remark = pc_text(e.remark, 25);
  std::memcpy(r + reg_field::kPayee, payee.data(), 46);
  std::memcpy(r + reg_field::kRemark, remark.data(), 25);
  set_register_mark(e.mark, r);
  le::put16(r + reg_field::kCheckNumber, static_cast<std::uint16_t>(e.check_number));
  le::put32(r + reg_field::kDate, static_cast<std::uint32_t>(e.date));
  put_cents(e.check_cents, r + reg_field::kCheckAmt);
  put_cents(e.deposit_cents, r + reg_field::kDepositAmt);
  r[reg_field::kActionType] = e.type;
}

Reconciliation reconcile(const std::vector<RegisterEntry>& entries) {
  Reconciliation r;
  for (const RegisterEntry& e : entries) {
    r.checkbook += e.signed_cents();
    if (e.cleared()) continue;
    if (e.type == 2) {
      r.outstanding_credits += e.deposit_cents;
    } else {
      r.outstanding_debits += e.check_cents;
    }
  }
  r.bank = r.checkbook + r.outstanding_debits - r.outstanding_credits;
  return r;
}

}  // namespace tw::tallyutil
