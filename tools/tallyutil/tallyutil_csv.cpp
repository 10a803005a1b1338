#include "tools/tallyutil/tallyutil_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "runtime/core/day_number.h"

namespace tw::tallyutil {

namespace {

// The register's two amounts, REG:CHECK_AMT and REG:DEPOSIT_AMT: DECIMAL(5,2), written
// and read digit by digit so that an amount goes to and from its text exactly.
using Amount = decltype(app::RegRecord::CHECK_AMT);
constexpr int kAmountDigits = Amount::kDigits;
constexpr int kAmountPlaces = Amount::kPlaces;
constexpr std::size_t kAmountSize = Amount::kSize;

// UTF-8 text into a blank-padded PC-character field. Returns "" or a reason.
template <int N>
std::string put_text(std::string_view text, String<N>& field, std::string_view column) {
  constexpr std::size_t n = N;
  std::uint8_t* out = field.data();
  // Plain ASCII that fits is stored as it is (what the general way below gives it).
  if (text.size() <= n && std::all_of(text.begin(), text.end(), [](char c) {
        return c != 0 && static_cast<unsigned char>(c) < 0x80;
      })) {
    std::memset(out, ' ', n);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    return "";
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    std::size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      return std::string(column) + " is not valid UTF-8";
    }
    if (i + len > text.size()) return std::string(column) + " is not valid UTF-8";
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return std::string(column) + " is not valid UTF-8";
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return std::string(column) + " is not valid UTF-8";
    }
    if (cp == 0) return std::string(column) + " holds a NUL byte";
    i += len;
    if (cp < 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(cp));
    } else if (auto b = cp437_from_unicode(cp)) {
      bytes.push_back(*b);
    } else {
      return std::string(column) + " holds a character outside the PC character set";
    }
  }
  if (bytes.size() > n) {
    return std::string(column) + " is longer than " + std::to_string(n) + " characters";
  }
  std::memset(out, ' ', n);
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return "";
}

int nibble(const std::uint8_t* p, int i) { return (i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F; }
void set_nibble(std::uint8_t* p, int i, int v) {
  if (i % 2 == 0) {
    p[i / 2] = static_cast<std::uint8_t>((p[i / 2] & 0x0F) | (v << 4));
  } else {
    p[i / 2] = static_cast<std::uint8_t>((p[i / 2] & 0xF0) | v);
  }
}

// "12.3", "+0.05", "99999.99" into a DECIMAL(5,2) image. Returns "" or a reason (a
// negative amount is one).
std::string put_amount(std::string_view text, Amount& amount, std::string_view column) {
  std::uint8_t* out = amount.data();
  std::memset(out, 0, kAmountSize);
  if (text.empty()) return "";  // no amount: 0.00
  bool negative = false;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  std::string whole, fraction;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fraction : whole) += c;
    } else {
      return "bad " + std::string(column) + " \"" + std::string(text) + "\"";
    }
  }
  if (whole.empty() && fraction.empty()) {
    return "bad " + std::string(column) + " \"" + std::string(text) + "\"";
  }
  if (fraction.size() > kAmountPlaces) {
    return std::string(column) + " \"" + std::string(text) + "\" has more than two decimals";
  }
  const std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "" : whole.substr(first);
  if (whole.size() > kAmountDigits) {
    return std::string(column) + " \"" + std::string(text) +
           "\" is out of range (at most 99999.99)";
  }
  fraction.resize(kAmountPlaces, '0');
  const std::string digits = std::string(kAmountDigits - whole.size(), '0') + whole + fraction;
  bool any = false;
  for (int k = 0; k < kAmountDigits + kAmountPlaces; ++k) {
    set_nibble(out, 1 + k, digits[k] - '0');
    any = any || digits[k] != '0';
  }
  // The forms keep no sign: a negative amount would move the balance the wrong way,
  // and saving the entry in its form would flip it.
  if (negative && any) {
    return std::string(column) + " \"" + std::string(text) +
           "\" is negative (money out is a check, a withdrawal or a service charge)";
  }
  return "";
}

bool parse_int(std::string_view text, long min, long max, long* out) {
  if (text.empty() || text.size() > 7) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == text.size()) return false;
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

}  // namespace

// The stream's buffer is read directly: a row is read a byte at a time, and the
// buffer's calls skip the stream's per-call checks.
int CsvReader::get() {
  const int c = in_.rdbuf()->sbumpc();
  if (c == '\n') ++line_;
  if (c == EOF) ended_ = true;
  ++row_bytes_;
  return c;
}

namespace {

// The three numbers of "YYYY-MM-DD" (as sscanf's "%4d-%2d-%2d" reads them); the
// plain all-digit form, by far the usual one, is read without sscanf.
bool read_date_numbers(const std::string& date, int* y, int* m, int* d) {
  const auto digit = [&](std::size_t i) { return date[i] >= '0' && date[i] <= '9'; };
  if (date.size() == 10 && date[4] == '-' && date[7] == '-' && digit(0) && digit(1) && digit(2) &&
      digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
    const auto at = [&](std::size_t i) { return date[i] - '0'; };
    *y = at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3);
    *m = at(5) * 10 + at(6);
    *d = at(8) * 10 + at(9);
    return true;
  }
  return std::sscanf(date.c_str(), "%4d-%2d-%2d", y, m, d) == 3;
}

}  // namespace

bool CsvReader::refuse_line(int c, const char* why, std::string* error) {
  *error = why;
  while (c != '\n' && c != EOF) c = get();
  return false;
}

bool CsvReader::next(CsvRow* row, std::string* error) {
  error->clear();
  if (line_ == 1 && !started_) {
    started_ = true;
    // A byte order mark some spreadsheets put first is not part of the text.
    if (in_.rdbuf()->sgetc() == 0xEF) {
      in_.rdbuf()->sbumpc();
      if (in_.rdbuf()->sgetc() == 0xBB) {
        in_.rdbuf()->sbumpc();
        if (in_.rdbuf()->sgetc() == 0xBF) {
          in_.rdbuf()->sbumpc();
        } else {
          in_.rdbuf()->sungetc();
          in_.rdbuf()->sungetc();
        }
      } else {
        in_.rdbuf()->sungetc();
      }
    }
  }
  for (;;) {
    row->line = line_;
    row->fields.clear();
    row_bytes_ = 0;
    int c = get();
    if (c == EOF) return false;
    if (c == '\n') continue;  // an empty line
    if (c == '\r' && in_.rdbuf()->sgetc() == '\n') {
      get();
      continue;
    }
    std::string field;
    for (;;) {
      if (c == '"' && field.empty()) {
        // A quoted field: up to the quote that is not doubled.
        const std::size_t opened = line_;
        for (;;) {
          c = get();
          if (c == EOF) {
            row->line = opened;
            *error = "a quoted field opened on line " + std::to_string(opened) + " is not closed";
            return false;
          }
          if (row_bytes_ > kMaxRowBytes) {
            return refuse_line(c, "the row is longer than 65536 bytes", error);
          }
          if (c == '"') {
            if (in_.rdbuf()->sgetc() == '"') {
              get();
              field += '"';
              continue;
            }
            break;
          }
          field += static_cast<char>(c);
        }
        c = get();
        if (c != ',' && c != '\n' && c != '\r' && c != EOF) {
          // Skip to the end of the line so the next row can be read.
          return refuse_line(c, "text follows a closing quote", error);
        }
      } else {
        while (c != ',' && c != '\n' && c != '\r' && c != EOF) {
          if (row_bytes_ > kMaxRowBytes) {
            return refuse_line(c, "the row is longer than 65536 bytes", error);
          }
          field += static_cast<char>(c);
          c = get();
        }
      }
      row->fields.push_back(std::move(field));
      field.clear();
      if (c == ',') {
        c = get();
        if (c == '\n' || c == EOF || (c == '\r')) {
          row->fields.emplace_back();  // a trailing empty field
          if (c == '\r' && in_.rdbuf()->sgetc() == '\n') get();
          return true;
        }
        continue;
      }
      if (c == '\r' && in_.rdbuf()->sgetc() == '\n') get();
      return true;
    }
  }
}

std::string csv_field(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

void append_number(long v, std::string* out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out->append(digits, static_cast<std::size_t>(end - digits));
}

void append_two_digits(int v, std::string* out) {
  out->push_back(static_cast<char>('0' + v / 10 % 10));
  out->push_back(static_cast<char>('0' + v % 10));
}

// A DECIMAL(5,2) amount: no leading zeros, two decimals, "-" unless it is zero.
void append_amount(const std::uint8_t* p, std::string* out) {
  char digits[kAmountDigits + kAmountPlaces];
  for (int i = 1; i <= kAmountDigits + kAmountPlaces; ++i) {
    digits[i - 1] = static_cast<char>('0' + std::min(nibble(p, i), 9));
  }
  int first = 0;
  while (first < kAmountDigits - 1 && digits[first] == '0') ++first;
  bool zero = true;
  for (char c : digits) zero = zero && c == '0';
  if ((p[0] & 0x80) && !zero) out->push_back('-');
  out->append(digits + first, static_cast<std::size_t>(kAmountDigits - first));
  out->push_back('.');
  out->append(digits + kAmountDigits, kAmountPlaces);
}

// A blank-padded PC-character field as a CSV field (UTF-8, quoted where needed).
void append_text_field(const std::uint8_t* p, std::size_t n, std::string* out,
                       std::string* scratch) {
  while (n > 0 && p[n - 1] == ' ') --n;
  // Plain text (no upper-half character, nothing that needs quotes) goes out as it is.
  bool plain = n == 0 || p[0] != ' ';
  for (std::size_t i = 0; i < n && plain; ++i) {
    plain = p[i] < 0x80 && p[i] != ',' && p[i] != '"' && p[i] != '\r' && p[i] != '\n';
  }
  if (plain) {
    out->append(reinterpret_cast<const char*>(p), n);
    return;
  }
  scratch->clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] < 0x80) {
      scratch->push_back(static_cast<char>(p[i]));
    } else {
      append_utf8(cp437_to_unicode(p[i]), scratch);
    }
  }
  const std::string_view text(*scratch);
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (char c : text) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

template <int N>
void append_text_field(const String<N>& field, std::string* out, std::string* scratch) {
  append_text_field(field.data(), static_cast<std::size_t>(N), out, scratch);
}

}  // namespace

void append_register_csv_row(const app::RegRecord& r, std::string* out, std::string* scratch) {
  const CivilDate d = civil_date(r.DATE.get());
  if (d.year != 0) {
    append_number(d.year, out);
    out->push_back('-');
    append_two_digits(d.month, out);
    out->push_back('-');
    append_two_digits(d.day, out);
  }
  out->push_back(',');
  append_number(r.CHECK_NUMBER.get(), out);
  out->push_back(',');
  append_number(r.ACTION_TYPE.get(), out);
  out->push_back(',');
  append_text_field(r.PAYEE, out, scratch);
  out->push_back(',');
  append_amount(r.CHECK_AMT.data(), out);
  out->push_back(',');
  append_amount(r.DEPOSIT_AMT.data(), out);
  out->push_back(',');
  append_text_field(r.RECONCILE, out, scratch);
  out->push_back(',');
  append_text_field(r.REMARK, out, scratch);
}

std::string register_csv_row(const app::RegRecord& r) {
  std::string row, scratch;
  append_register_csv_row(r, &row, &scratch);
  return row;
}

bool is_register_csv_header(const std::vector<std::string>& fields) {
  std::string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + fields[i];
  return joined == kRegisterCsvHeader;
}

std::string register_record_from_csv(const std::vector<std::string>& f, app::RegRecord* r) {
  if (f.size() != kRegisterCsvColumns) {
    return std::to_string(f.size()) + " columns instead of " + std::to_string(kRegisterCsvColumns);
  }
  *r = app::RegRecord{};  // texts blank, numbers 0: TAX and ACCOUNT stay blank
  // Date.
  int y = 0, m = 0, d = 0;
  const std::string& date = f[0];
  if (date.empty()) {
    // Export writes an entry without a date so; the program makes none (its forms
    // refuse an empty date), so neither does import.
    return "no date (every entry needs one)";
  } else if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
             !read_date_numbers(date, &y, &m, &d) || !valid_date(y, m, d)) {
    return "bad date \"" + date + "\" (YYYY-MM-DD from 1801-01-01 to 2099-12-31)";
  } else {
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
      if (date[i] < '0' || date[i] > '9') return "bad date \"" + date + "\"";
    }
    r->DATE = day_number(y, m, d);
  }
  long check = 0;
  // The program makes no check number below 0 (an entry other than a check has 0); one
  // would sort ahead of the entries of its date that clearing's carried entries follow.
  if (!parse_int(f[1], 0, 32767, &check)) {
    return "bad check number \"" + f[1] + "\" (an integer from 0 to 32767)";
  }
  r->CHECK_NUMBER = static_cast<std::int32_t>(check);
  long type = 0;
  if (!parse_int(f[2], 1, 4, &type)) {
    return "bad type \"" + f[2] + "\" (1 check, 2 deposit, 3 withdrawal, 4 service charge)";
  }
  r->ACTION_TYPE = static_cast<std::int32_t>(type);
  // As verify has it: the program's check form takes only numbers above 0.
  if (type == app::kCheck && check <= 0) return "a check (type 1) needs a check number above 0";
  if (std::string e = put_text(f[3], r->PAYEE, "payee"); !e.empty()) return e;
  if (std::string e = put_amount(f[4], r->CHECK_AMT, "check_amt"); !e.empty()) return e;
  if (std::string e = put_amount(f[5], r->DEPOSIT_AMT, "deposit_amt"); !e.empty()) return e;
  if (std::string e = put_text(f[6], r->RECONCILE, "reconcile"); !e.empty()) return e;
  if (std::string e = put_text(f[7], r->REMARK, "remark"); !e.empty()) return e;
  return "";
}

}  // namespace tw::tallyutil
