#pragma once
// The register as CSV, for tallyutil export and import.
//
// Columns: date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark. The
// date is YYYY-MM-DD; check number and type are integers; amounts have exactly two
// decimals, a minus sign when negative and no separators; texts lose their trailing
// blanks and are UTF-8 (the register holds PC characters, code page 437). Fields are
// quoted (RFC 4180) only when they hold a comma, a quote, a line break or a leading
// or trailing blank; rows end in CR LF. The reader takes LF or CR LF, quoted fields
// with doubled quotes and line breaks, skips empty lines and a leading UTF-8 byte
// order mark. A row longer than kMaxRowBytes is refused without being held in memory.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/records.h"

namespace tw::tallyutil {

inline constexpr std::string_view kRegisterCsvHeader =
    "date,check_number,type,payee,check_amt,deposit_amt,reconcile,remark";
inline constexpr std::size_t kRegisterCsvColumns = 8;
inline constexpr std::size_t kMaxRowBytes = 64 * 1024;

struct CsvRow {
  std::size_t line = 0;  // the line the row begins on, from 1
  std::vector<std::string> fields;
};

class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}
  // Reads the next row. Returns false at the end of the input, or when the row is
  // refused (then *error says why and row->line names the row's first line, or for a
  // quoted field that is never closed the line where it opened); the reader then goes
  // on after the refused row's line.
  bool next(CsvRow* row, std::string* error);
  // True once the input has ended.
  bool at_end() const { return ended_; }

 private:
  int get();
  // Skips the rest of the line; returns false (the row is refused).
  bool refuse_line(int c, const char* why, std::string* error);
  bool ended_ = false;
  std::size_t row_bytes_ = 0;
  std::istream& in_;
  std::size_t line_ = 1;
  bool started_ = false;
};

// A field as written: quoted only where needed.
std::string csv_field(std::string_view text);

// The CSV row (without line end) of a register record.
std::string register_csv_row(const app::RegRecord& record);
// Appends that row to *out; *scratch is working space (an export reuses both, so that a
// row costs no allocation once they have grown).
void append_register_csv_row(const app::RegRecord& record, std::string* out, std::string* scratch);

// Fills a register record from a row's fields. Returns "" on success, else the reason
// the row is refused (wrong column count, bad or missing date, bad number, amount
// negative or out of range, bad type, text too long or not in the PC character set);
// the record is then unspecified.
std::string register_record_from_csv(const std::vector<std::string>& fields,
                                     app::RegRecord* record);

// True when the fields are the header line.
bool is_register_csv_header(const std::vector<std::string>& fields);

}  // namespace tw::tallyutil
