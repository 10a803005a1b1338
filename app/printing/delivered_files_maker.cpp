/*
 * Turns the parsed print fields and check layout into the two record files, and holds the parsers
 * that produce them. The parsers stop at the first mistake, so the writer can rely on the ranges
 * they enforce. The writer removes the old files, then fills the print-field file and after it the
 * check-format file through one runtime and storage. Both steps use the same list of fields, so
 * the compiled print positions agree with the default lengths stored beside them. Failures come
 * back as false with a message in error.
 */
#include "app/printing/delivered_files_maker.h"

#include <ctime>
#include <memory>
#include <sstream>

#include "app/printing/check_layout.h"
#include "app/shell/statements.h"
#include "platform/memory_platform.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/storage.h"

namespace tw::app {
namespace {

std::vector<std::string> split(const std::string& line, char mark) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, mark)) parts.push_back(part);
  // getline yields no empty part after a final mark, so "4|Payee|30|" would give three parts.
  // Adding the fourth here lets a print field have an empty marker text.
  if (!line.empty() && line.back() == mark) parts.emplace_back();
  return parts;
}

// Takes plain digits only, with no sign or blank, and leaves value alone on failure. The limit of
// three characters keeps v at 999 or less, so the sum cannot overflow.
bool parse_int(const std::string& text, int low, int high, int* value) {
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

std::string line_error(int number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

// Reports the run time's current error as a message, or "" when there is none.
std::string posted_error(Runtime& rt, const std::string& what) {
  // The empty string stands for success, which is why the callers test the result with empty() and
  // not the error code.
  if (!failed(rt)) return {};
  return what + ": " + rt.error_message();
}

bool make_print_fields(Storage& storage, const std::vector<PrintFieldSource>& fields,
                       std::string* error) {
  Runtime& rt = storage.runtime();
  // The program itself may not create this file, so it is made under a declaration
  // that may; the records are then added under the real one, whose header write
  // stores the real attribute word.
  FileDeclaration creatable = nam_declaration();
  creatable.attributes |= kFileCreate;
  RecordFile& maker = storage.declare(creatable);
  maker.create();
  if (std::string e = posted_error(rt, "CHK_NAME.DAT"); !e.empty()) return *error = e, false;
  // The creating declaration has to let go of the file before the real declaration opens the same
  // one below.
  maker.close();

  RecordFile& file = storage.declare(nam_declaration());
  file.open();
  if (std::string e = posted_error(rt, "CHK_NAME.DAT"); !e.empty()) return *error = e, false;
  auto& record = app::bind_record<app::NamRecord>(file);
  // One record buffer serves all the fields: each pass overwrites the four members and add()
  // stores them as a new record.
  for (const PrintFieldSource& f : fields) {
    record.FIELD_NBR = f.number;
    record.FIELD_NAME = f.name;
    record.FIELD_LENGTH = f.default_length;
    record.FIELD_TEXT = f.marker_text;
    file.add();
    if (std::string e = posted_error(rt, "CHK_NAME.DAT field " + std::to_string(f.number));
        !e.empty()) {
      return *error = e, false;
    }
  }
  file.close();
  return true;
}

bool make_check_form(Storage& storage, const std::vector<PrintFieldSource>& fields,
                     const CheckLayoutSource& layout, std::string* error) {
  Runtime& rt = storage.runtime();
  RecordFile& file = storage.declare(for_declaration());
  file.create();
  if (std::string e = posted_error(rt, "CHK_FORM.DAT"); !e.empty()) return *error = e, false;
  auto& form = app::bind_record<app::ForRecord>(file);
  form.FORMAT_NO = 1;
  form.LINES = layout.lines;
  for (std::size_t i = 0; i < layout.text.size() && i < 66; ++i) {
    form.GROUP.element_unchecked(static_cast<int>(i)).LINE_FORMAT = layout.text[i];
  }
  // The layout compiler needs only numbers and default lengths, so these in-memory records stand
  // in for reading the print-field file back. The vector must not grow after this, because the
  // lookup hands out pointers into it.
  std::vector<app::NamRecord> records(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    records[i].FIELD_NBR = fields[i].number;
    records[i].FIELD_LENGTH = fields[i].default_length;
  }
  app::compile_layout(form, [&records](int number) -> const app::NamRecord* {
    for (const auto& r : records) {
      if (r.FIELD_NBR.get() == number) return &r;
    }
    return nullptr;
  });
  // The add comes after compile_layout, which changes only the record buffer; added earlier, the
  // stored record would lack its print positions.
  file.add();
  if (std::string e = posted_error(rt, "CHK_FORM.DAT"); !e.empty()) return *error = e, false;
  file.close();
  return true;
}

}  // namespace

bool parse_print_fields(const std::string& source, std::vector<PrintFieldSource>* fields,
                        std::string* error) {
  std::istringstream in(source);
  std::string line;
  int number = 0;
  // Fields from an earlier call are dropped. After a failure the list still holds the lines
  // accepted before the bad one, so callers should go by the return value.
  fields->clear();
  while (std::getline(in, line)) {
    ++number;
    // Skipped lines have already been counted, so the number in a message matches the line in the
    // source file.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> parts = split(line, '|');
    PrintFieldSource f;
    if (parts.size() != 4) return *error = line_error(number, "expected 4 columns"), false;
    if (!parse_int(parts[0], 1, 255, &f.number)) {
      return *error = line_error(number, "bad field number"), false;
    }
    if (parts[1].empty() || parts[1].size() > 20) {
      return *error = line_error(number, "name must be 1 to 20 characters"), false;
    }
    if (!parse_int(parts[2], 1, 80, &f.default_length)) {
      return *error = line_error(number, "default length must be 1 to 80"), false;
    }
    if (parts[3].size() > 65) {
      return *error = line_error(number, "marker text longer than 65 characters"), false;
    }
    f.name = parts[1];
    f.marker_text = parts[3];
    fields->push_back(f);
  }
  if (fields->empty()) return *error = "no print fields", false;
  return true;
}

bool parse_check_layout(const std::string& source, CheckLayoutSource* layout, std::string* error) {
  std::istringstream in(source);
  std::string line;
  int number = 0;
  bool in_lines = false;
  *layout = {};
  while (std::getline(in, line)) {
    ++number;
    // After "---" each line is check text, even an empty one or one starting with '#', so this
    // test comes before the comment and keyword tests.
    if (in_lines) {
      if (line.size() > 78) return *error = line_error(number, "longer than 78 columns"), false;
      layout->text.push_back(line);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line == "---") {
      in_lines = true;
    } else if (line.rfind("lines:", 0) == 0) {
      std::string value = line.substr(6);
      // When only blanks follow the colon, find_first_not_of gives npos and the erase empties the
      // string, which parse_int then refuses.
      value.erase(0, value.find_first_not_of(' '));
      if (!parse_int(value, 1, 66, &layout->lines)) {
        return *error = line_error(number, "lines must be 1 to 66"), false;
      }
    } else {
      return *error = line_error(number, "expected \"lines:\" or \"---\""), false;
    }
  }
  // Accepted values start at 1, so 0 can only mean that no "lines:" was seen.
  if (layout->lines == 0) return *error = "no \"lines:\" given", false;
  // Fewer text lines than the stated length are accepted: with "lines: 21" and 18 lines of text,
  // the last three get no text from the source.
  if (static_cast<int>(layout->text.size()) > layout->lines) {
    return *error = "more check lines than \"lines:\" says", false;
  }
  return true;
}

bool write_delivered_files(const std::string& directory,
                           const std::vector<PrintFieldSource>& fields,
                           const CheckLayoutSource& layout, std::string* error) {
  MemoryPlatform platform(directory);
  // The files carry the date and time they were made as their change stamp.
  const std::time_t now = std::time(nullptr);
  // The tm structure counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  std::tm local{};
  localtime_r(&now, &local);
  platform.clock().set_now({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec, 0});
  Runtime rt(platform);
  try {
    Storage storage(rt);
    for (const char* name : {"CHK_NAME.DAT", "CHK_NAME.K01", "CHK_FORM.DAT", "CHK_FORM.K01"}) {
      platform.drives().remove(name);
    }
    // The && stops after a failed print-field file, so its message is kept and the check-format
    // file is not started.
    return make_print_fields(storage, fields, error) &&
           make_check_form(storage, fields, layout, error);
  } catch (const ProgramExit&) {
    *error = "the storage engine stopped: " + rt.error_message();
    return false;
  }
}

}  // namespace tw::app
