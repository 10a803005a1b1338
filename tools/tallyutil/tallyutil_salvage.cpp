/*
 * Rebuilds a damaged data file from the slots that can still be read. The planning half works
 * purely in memory: it settles on a header, walks the slots of the original bytes and builds the
 * complete new file along with a list of lost record numbers. The command half supplies those
 * bytes and does the disk work in a fixed order: backup, read, plan, copy of the original,
 * temporary file, replacement, pack, close. That order keeps the original in place until both its
 * copy and its successor are fully written. Only after the close is the result checked for unique
 * keys that share a value.
 */
#include "tools/tallyutil/tallyutil_salvage.h"

#include <ostream>

#include "runtime/core/day_number.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/error_table.h"
#include "runtime/storage/data_file.h"
#include "runtime/storage/data_file_format.h"
#include "runtime/storage/file_name.h"
#include "tools/tallyutil/tallyutil_field_check.h"
#include "tools/tallyutil/tallyutil_key_duplicates.h"
#include "tools/tallyutil/tallyutil_text.h"

namespace tw::tallyutil {
namespace {

constexpr int kExitDone = 0;
// Also the status of a salvage that went through but lost records or left a unique key with a
// shared value.
constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

std::string message(std::uint16_t code) {
  return std::to_string(code) + " " + std::string(error_table_text(code));
}

// The header and descriptor area the new file starts with, and where slot 1 begins in
// the original.
struct Prefix {
  DataFileHeader header;
  std::vector<std::uint8_t> bytes;
  // An offset into the original only. In the new file slot 1 begins at bytes.size().
  std::uint32_t data_offset = 0;
  bool from_declaration = false;
};

Prefix take_prefix(const FileDeclaration& decl, const std::vector<std::uint8_t>& original) {
  Prefix p;
  DataFileHeader h;
  // The slot length must match the declaration because the walk steps by the declared length. The
  // upper bound on the offset keeps the copy below inside the buffer; an offset equal to the file
  // size is accepted and means a file without slots.
  if (DataFileHeader::decode(original.data(), original.size(), &h) &&
      h.slot_length == decl.slot_length() && h.data_offset >= kHeaderSize &&
      h.data_offset <= original.size()) {
    p.header = h;
    p.data_offset = h.data_offset;
    p.bytes.assign(original.begin(), original.begin() + h.data_offset);
    return p;
  }
  p.header = DataFileHeader::for_declaration(decl);
  // With no usable header, slot 1 is assumed to begin where the declaration puts it. This may lie
  // past the end of a very short file, which plan_salvage allows for.
  p.data_offset = decl.data_offset();
  p.bytes = p.header.encode();
  const std::vector<std::uint8_t> area = decl.descriptor_area();
  p.bytes.insert(p.bytes.end(), area.begin(), area.end());
  p.from_declaration = true;
  return p;
}

// True when a live slot's fields pass. Its status byte is read as the engine reads it
// (0x10 alone makes a slot no record), so that every record the program shows and
// verify accepts is kept.
bool well_formed(AppFile kind, const FileDeclaration& decl, std::uint32_t n,
                 const std::uint8_t* slot) {
  return check_record_fields(kind, decl, n, slot + kSlotPrefixSize).empty();
}

// A free name for the kept original: ".BAD", else ".B01" ... ".B99"; "" when none is.
std::string free_keep_name(Drives& drives, const std::string& full_path) {
  for (int i = 0; i < 100; ++i) {
    std::string ext =
        i == 0 ? "BAD" : "B" + std::string(1, char('0' + i / 10)) + char('0' + i % 10);
    std::string path = sibling_file_name(full_path, ext);
    DosHandle h = -1;
    const int e = drives.open(path, OpenMode::kRead, &h);
    if (e == 0) drives.close(h);
    // Only "file not found" proves a name free. A file that opens, or fails to open for another
    // reason, sends the search on to the next name.
    if (e == err::kFileNotFound) return path;
  }
  return "";
}

int read_whole(Drives& drives, const std::string& path, std::vector<std::uint8_t>* out) {
  DosHandle h = -1;
  if (int e = drives.open(path, OpenMode::kRead, &h); e != 0) return e;
  std::uint8_t piece[65536];
  for (;;) {
    std::size_t done = 0;
    if (int e = drives.read(h, piece, sizeof piece, &done); e != 0) {
      drives.close(h);
      return e;
    }
    // Only a read of zero bytes ends the loop; a short read is appended and reading goes on.
    if (done == 0) break;
    out->insert(out->end(), piece, piece + done);
  }
  return drives.close(h);
}

// Writes bytes as the whole file at path, committed. Returns the DOS error, 5 for a
// full disk.
int write_whole(Drives& drives, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  DosHandle h = -1;
  if (int e = drives.create(path, &h); e != 0) return e;
  std::size_t done = 0;
  int e = drives.write(h, bytes.data(), bytes.size(), &done);
  // A full disk shows as a short count without an error, so it is turned into one here.
  if (e == 0 && done != bytes.size()) e = err::kAccessDenied;
  if (e == 0) e = drives.commit(h);
  const int c = drives.close(h);
  // The file is closed even after a failure, and the earlier error wins over one from the close. A
  // partly written file stays on disk for the caller to deal with.
  return e != 0 ? e : c;
}

// "3, 7, 40-99": the runs, a run of one as its number.
std::string record_list(const std::vector<SalvagePlan::Run>& runs) {
  std::string out;
  for (const SalvagePlan::Run& r : runs) {
    if (!out.empty()) out += ", ";
    out += std::to_string(r.first);
    // A run of two is written as two numbers: 3..3, 7..8 and 40..99 become "3, 7, 8, 40-99".
    if (r.last > r.first) out += (r.last == r.first + 1 ? ", " : "-") + std::to_string(r.last);
  }
  return out;
}

}  // namespace

void SalvagePlan::add_lost(std::uint32_t first, std::uint32_t last) {
  // Runs join only when the new one starts right after the last, so calls must come in ascending
  // order. Losing 4, then 5, then 7 gives 4..5 and 7..7.
  if (!lost.empty() && lost.back().last + 1 == first) {
    lost.back().last = last;
  } else {
    lost.push_back({first, last});
  }
}

SalvagePlan plan_salvage(AppFile kind, const FileDeclaration& decl,
                         const std::vector<std::uint8_t>& original, std::uint32_t change_date,
                         std::uint32_t change_time) {
  SalvagePlan plan;
  Prefix prefix = take_prefix(decl, original);
  plan.header_from_declaration = prefix.from_declaration;
  plan.file = prefix.bytes;
  const std::size_t slot_length = decl.slot_length();
  // The sizes are unsigned, so the minimum keeps the difference from wrapping: 100 bytes with an
  // offset of 512 leave a body of 0.
  const std::size_t body =
      original.size() - std::min<std::size_t>(original.size(), prefix.data_offset);
  const auto whole = static_cast<std::uint32_t>(body / slot_length);
  for (std::uint32_t n = 1; n <= whole; ++n) {
    const std::uint8_t* slot = original.data() + prefix.data_offset + (n - 1) * slot_length;
    // A deleted slot counts neither as kept nor as lost, but still uses up its number, so the lost
    // list speaks of the original's numbering.
    if ((slot[0] & kSlotDeleted) != 0) continue;
    if (!well_formed(kind, decl, n, slot)) {
      plan.add_lost(n, n);
      continue;
    }
    plan.file.insert(plan.file.end(), slot, slot + slot_length);
    // The slot was just appended, so this index is its first byte, the status byte.
    plan.file[plan.file.size() - slot_length] = static_cast<std::uint8_t>(slot[0] & ~kSlotHeld);
    ++plan.kept;
  }
  // A slot cut short, and the slots the header counts beyond the end of the file.
  std::uint32_t counted = prefix.from_declaration ? 0 : prefix.header.slot_count;
  // With slots of 100 bytes, a body of 250 holds 2 whole slots and part of a third, so record 3 is
  // lost. If the header counts 5, records 3 to 5 are.
  if (body % slot_length != 0) counted = std::max(counted, whole + 1);
  if (counted > whole) plan.add_lost(whole + 1, counted);

  DataFileHeader h = prefix.header;
  h.attributes = decl.attributes;
  h.slot_count = plan.kept;
  h.deleted_count = 0;
  // No deleted slot was copied, so the free chain is empty.
  h.free_head = 0;
  h.first_live = plan.kept > 0 ? 1 : 0;
  h.last_live = plan.kept;
  h.data_offset = static_cast<std::uint32_t>(prefix.bytes.size());
  h.change_date = change_date;
  h.change_time = change_time;
  const std::vector<std::uint8_t> head = h.encode();
  // Overwrites the header bytes copied from the prefix; the descriptor area and the slots stay
  // where they are.
  std::copy(head.begin(), head.end(), plan.file.begin());
  return plan;
}

int salvage_command(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error;
  int failure = kExitUsage;
  std::unique_ptr<Session> s = Session::make(file, &error, Access::kReadWrite, &failure);
  if (!s) {
    err << "tallyutil: " << shown(error) << "\n";
    return failure;
  }
  // For a register this may also complete or undo a change left in the log, which can alter the
  // data file, so the original must not be read earlier.
  if (!s->back_up_first(err)) return kExitProblem;
  Drives& drives = s->drives();
  const std::string& path = s->full_path();
  std::vector<std::uint8_t> original;
  if (int e = read_whole(drives, path, &original); e != 0) {
    err << path << ": " << message(static_cast<std::uint16_t>(e)) << "\n";
    return kExitProblem;
  }
  const Clock& clock = s->runtime().clock();
  SalvagePlan plan =
      plan_salvage(s->kind(), s->declaration(), original, static_cast<std::uint32_t>(today(clock)),
                   static_cast<std::uint32_t>(tw::clock(clock)));

  const std::string keep = free_keep_name(drives, path);
  if (keep.empty()) {
    err << path << ": no free name to keep the damaged file under (.BAD, .B01 ... .B99)\n";
    return kExitProblem;
  }
  const std::string temp = sibling_file_name(path, kPackDataExtension);
  // The copy comes first: if a later step fails, the damaged bytes still exist under this name.
  if (int e = write_whole(drives, keep, original); e != 0) {
    err << keep << ": " << message(static_cast<std::uint16_t>(e)) << "\n";
    return kExitProblem;
  }
  if (int e = write_whole(drives, temp, plan.file); e != 0) {
    drives.remove(temp);
    err << temp << ": " << message(static_cast<std::uint16_t>(e)) << "\n";
    return kExitProblem;
  }
  if (int e = drives.replace(temp, path); e != 0) {
    err << path << ": " << message(static_cast<std::uint16_t>(e)) << "\n";
    return kExitProblem;
  }
  std::string stop;
  // Kept slots have new numbers, so the old key files no longer fit and must be rebuilt. A fatal
  // stop inside pack comes back as false with the halt text.
  if (!s->run([&] { s->file().pack(); }, &stop)) {
    err << path << ": the program stopped:\n" << stop << "\n";
    return kExitProblem;
  }
  // A write that fails only at the close stops the program there: the salvage has failed.
  if (!s->run([&] { s->file().close(); }, &stop)) {
    err << path << ": the program stopped:\n" << stop << "\n";
    return kExitProblem;
  }
  out << path << ": salvaged, " << counted(plan.kept, "entry", "entries") << " kept, "
      << (plan.lost.empty() ? std::string("no record lost")
          : plan.lost.size() == 1 && plan.lost[0].first == plan.lost[0].last
              ? "record " + record_list(plan.lost) + " lost"
              : "records " + record_list(plan.lost) + " lost")
      << (plan.header_from_declaration ? " (header made afresh)" : "")
      << "; the damaged file is kept as " << keep << "\n";
  int status = plan.lost.empty() ? kExitDone : kExitProblem;
  // Reads the finished file back from disk. A value shared in a unique key makes the status 1 even
  // when no record was lost.
  DataFileCheck data = check_data_file(drives, path, s->declaration());
  for (const SharedKeyValue& shared : shared_unique_values(s->declaration(), data)) {
    err << path << ": " << message(err::kCreatesDuplicateKey) << ": " << shown(describe(shared))
        << "\n";
    status = kExitProblem;
  }
  return status;
}

}  // namespace tw::tallyutil
