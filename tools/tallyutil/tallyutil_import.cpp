#include "tools/tallyutil/tallyutil_import.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <span>
#include <unordered_set>
#include <vector>

#include "app/shell/file_declarations.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/error_table.h"
#include "runtime/storage/data_file_format.h"
#include "tools/tallyutil/tallyutil_commands.h"
#include "tools/tallyutil/tallyutil_csv.h"
#include "tools/tallyutil/tallyutil_session.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {

namespace {

constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;
// Rows collected before they are appended in one write (about 55 KB of slots).
constexpr std::uint32_t kRowsPerWrite = 512;

std::string message(std::uint16_t code) {
  return std::to_string(code) + " " + std::string(error_table_text(code));
}

// The duplicate rule of ADD for the rows of one import: a value of a unique key is
// refused when the key file holds it or an earlier row of this import had it.
class UniqueValues {
 public:
  explicit UniqueValues(RecordFile& f) : f_(f), taken_(f.declaration().keys.size()) {}

  enum Result { kFree, kInRegister, kInEarlierRow };
  // kFree when the record may be added; then its values count as taken.
  Result take(const std::uint8_t* record) {
    const std::vector<KeyDeclaration>& keys = f_.declaration().keys;
    std::vector<std::string>& values = values_;
    values.assign(keys.size(), std::string());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      KeyFile* key = f_.key(k);
      if (key == nullptr || keys[k].is_index() || key->header().duplicates()) continue;
      const std::vector<std::uint8_t> v = key->value_of(record);
      if (!key->takes(v)) continue;
      values[k].assign(v.begin(), v.end());
      if (taken_[k].count(values[k]) != 0) return kInEarlierRow;
      if (key->contains(v)) return kInRegister;
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (!values[k].empty()) taken_[k].insert(values[k]);
    }
    return kFree;
  }

 private:
  RecordFile& f_;
  std::vector<std::unordered_set<std::string>> taken_;
  std::vector<std::string> values_;
};

// The live records the data file's header on the disk counts (0 when there is no
// readable file yet).
std::uint32_t live_records(Session& s) {
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  DosHandle h = -1;
  if (s.drives().open(s.full_path(), OpenMode::kRead, &h) != 0) return 0;
  std::size_t got = 0;
  const bool read = s.drives().read(h, bytes.data(), bytes.size(), &got) == 0;
  s.drives().close(h);
  DataFileHeader header;
  if (!read || !DataFileHeader::decode(bytes.data(), got, &header)) return 0;
  return header.slot_count - header.deleted_count;
}

constexpr const char* kImportLabel = "import";

}  // namespace

int import_register(const std::string& file, const std::string& csv_file, std::ostream& out,
                    std::ostream& err) {
  std::string error;
  int status = kExitUsage;
  std::unique_ptr<Session> s = Session::make(file, &error, Access::kReadWrite, &status);
  if (!s) {
    err << "tallyutil: " << shown(error) << "\n";
    return status;
  }
  if (s->kind() != AppFile::kRegister) {
    err << "tallyutil: import works on register files (.REG) only\n";
    return kExitUsage;
  }
  std::ifstream in(csv_file, std::ios::binary);
  if (!in) {
    err << "tallyutil: " << shown(csv_file) << ": cannot be read\n";
    return kExitUsage;
  }
  // Never a new empty register beside the records an interrupted pack left.
  if (report_leftover_pack(*s, err)) return kExitProblem;
  if (!s->back_up_first(err)) return kExitProblem;
  const std::string csv_name = shown(csv_file);
  RecordFile& f = s->file();
  Runtime& rt = s->runtime();
  std::uint16_t code = 0;
  std::uint32_t added = 0, refused = 0;
  const std::uint32_t before = live_records(*s);
  std::string stop;
  const bool ran = s->run(
      [&] {
        f.open();
        if (rt.error_code() == err::kFileNotFound) f.create();
        code = rt.error_code();
        if (code != 0) return;
        UniqueValues unique(f);
        // The whole load is one change: the register's history records every entry added.
        f.begin_transaction(kImportLabel);
        CsvReader reader(in);
        CsvRow row;
        std::string why;
        bool first = true;
        app::RegRecord record;
        std::vector<std::uint8_t> batch;
        batch.reserve(static_cast<std::size_t>(kRowsPerWrite) * kRegRecordLength);
        auto flush = [&] {
          const auto rows = static_cast<std::uint32_t>(batch.size() / kRegRecordLength);
          f.append_records(batch.data(), rows);
          batch.clear();
        };
        for (;;) {
          const bool got = reader.next(&row, &why);
          if (!why.empty()) {
            err << csv_name << ":" << row.line << ": " << why << "\n";
            ++refused;
            if (reader.at_end()) break;
            continue;
          }
          if (!got) break;
          if (first && is_register_csv_header(row.fields)) {
            first = false;
            continue;
          }
          first = false;
          if (why = register_record_from_csv(row.fields, &record); !why.empty()) {
            err << csv_name << ":" << row.line << ": " << why << "\n";
            ++refused;
            continue;
          }
          if (const UniqueValues::Result taken = unique.take(record_bytes(record).data());
              taken != UniqueValues::kFree) {
            err << csv_name << ":" << row.line << ": check number " << row.fields[1]
                << (taken == UniqueValues::kInRegister ? " is already in the register\n"
                                                       : " is already in an earlier row\n");
            ++refused;
            continue;
          }
          const std::span<const std::uint8_t> bytes = record_bytes(record);
          batch.insert(batch.end(), bytes.begin(), bytes.end());
          ++added;
          if (batch.size() == static_cast<std::size_t>(kRowsPerWrite) * kRegRecordLength) flush();
        }
        flush();
        if (added > 0) f.finish_append();
        f.commit_transaction();
      },
      &stop);
  // A write may fail only at the close: that stops the program as any failed write does.
  if (!ran || !s->close_files(&stop)) {
    err << s->full_path() << ": the program stopped:\n" << stop << "\n";
    // The import is one change: a stop before its commit leaves the register as it
    // was, one after it (while the files are synced) leaves every row added. The
    // header on the disk tells which.
    const std::uint32_t now = live_records(*s);
    err << s->full_path() << ": " << counted(now > before ? now - before : 0, "entry", "entries")
        << " added before the stop\n";
    return kExitProblem;
  }
  if (code != 0) {
    err << s->full_path() << ": " << message(code) << "\n";
    return kExitProblem;
  }
  out << s->full_path() << ": " << counted(added, "entry", "entries") << " added, "
      << counted(refused, "row", "rows") << " refused\n";
  return refused == 0 ? 0 : kExitProblem;
}

int import_command(const std::string& file, const std::string& csv_file, std::ostream& out,
                   std::ostream& err) {
  return import_register(file, csv_file, out, err);
}

}  // namespace tw::tallyutil
