/*
 * Words a journal entry for a reader: what was done, which command did it and when.
 * change_summary() counts the entry's changes by kind, then tries the command's own wording before
 * it falls back to the records themselves, so an undo that deletes one entry reads as an undo. The
 * records are rebuilt from the bytes kept in the entry, not read from the register, so later
 * changes to the register do not alter a summary.
 */
#include "app/ledger/change_summary.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime/core/day_number.h"

namespace tw::app {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

std::string date_words(std::int32_t day) {
  if (day == 0) return "(no date)";
  const CivilDate d = civil_date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
  return text;
}

std::string amount_words(double amount) {
  const std::int64_t c = cents(amount);
  const std::int64_t a = c < 0 ? -c : c;
  char text[32];
  // The sign is written apart because integer division would lose it: -5 cents has 0 whole units,
  // and prints as -0.05.
  std::snprintf(text, sizeof text, "%s%lld.%02lld", c < 0 ? "-" : "",
                static_cast<long long>(a / 100), static_cast<long long>(a % 100));
  return text;
}

const char* type_words(std::uint8_t type) {
  switch (type) {
    case kCheck:
      return "check";
    case kDeposit:
      return "deposit";
    case kWithdrawal:
      return "withdrawal";
    case kServiceCharge:
      return "service charge";
    default:
      return "entry";
  }
}

std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The character after the word must be a space or the end, so with the word "undo" the command
// "undo 2" matches and "undone" does not.
bool starts_with_word(const std::string& command, std::string_view word) {
  return command.rfind(word, 0) == 0 &&
         (command.size() == word.size() || command[word.size()] == ' ');
}

// A change that only set the mark of its records: the mark they all got ("" when the
// change did anything else, or gave different marks).
std::string only_marked(const JournalEntry& entry) {
  std::string mark;
  for (const RecordChange& c : entry.changes) {
    if (c.kind != RecordChange::Kind::kPut) return {};
    const RegRecord before = register_record_from_image(c.before);
    RegRecord after = register_record_from_image(c.after);
    const std::string m = trimmed(after.RECONCILE.view());
    if (!mark.empty() && m != mark) return {};
    mark = m;
    after.RECONCILE = std::string(before.RECONCILE.view());
    // With the old mark put back in the copy, any byte that still differs is a change to something
    // else.
    if (std::memcmp(&after, &before, sizeof after) != 0) return {};
  }
  return mark.empty() ? std::string("blank") : mark;
}

struct Tally {
  std::size_t added = 0, changed = 0, deleted = 0, packed = 0;
  std::int32_t first_deleted = 0, last_deleted = 0;
};

Tally tally(const JournalEntry& entry) {
  Tally t;
  for (const RecordChange& c : entry.changes) {
    switch (c.kind) {
      case RecordChange::Kind::kAdd:
        ++t.added;
        break;
      case RecordChange::Kind::kPut:
        ++t.changed;
        break;
      case RecordChange::Kind::kDelete: {
        ++t.deleted;
        const std::int32_t d = register_record_from_image(c.before).DATE.get();
        // 0 in first_deleted means none seen yet, and undated records are left out: dates 0, 500
        // and 300 give 300 to 500.
        if (d != 0 && (t.first_deleted == 0 || d < t.first_deleted)) t.first_deleted = d;
        if (d > t.last_deleted) t.last_deleted = d;
        break;
      }
      case RecordChange::Kind::kPack:
        ++t.packed;
        break;
    }
  }
  return t;
}

// "2 added, 1 changed, 3 deleted", the kinds that occur.
std::string kinds_words(const Tally& t) {
  std::string out;
  auto part = [&](std::size_t n, const char* what) {
    if (n == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(n) + " " + what;
  };
  part(t.added, "added");
  part(t.changed, "changed");
  part(t.deleted, "deleted");
  return out;
}

}  // namespace

RegRecord register_record_from_image(const std::vector<std::uint8_t>& image) {
  RegRecord r;
  // The smaller size bounds the copy, so it stays inside both the image and the record whatever
  // length the journal gives.
  std::memcpy(&r, image.data(), std::min(image.size(), sizeof r));
  return r;
}

std::string entry_words(const RegRecord& record) {
  const std::string amount = amount_words(entry_amount(record));
  const std::uint8_t type = record.ACTION_TYPE.get();
  // A numbered check is told by its number and payee, without its date; a check numbered 0 falls
  // through to type and date, as in "check 03/09/24 12.50".
  if (type == kCheck && record.CHECK_NUMBER.get() != 0) {
    std::string out = "check " + std::to_string(record.CHECK_NUMBER.get());
    const std::string payee = trimmed(record.PAYEE.view());
    if (!payee.empty()) out += " " + payee;
    return out + " " + amount;
  }
  return std::string(type_words(type)) + " " + date_words(record.DATE.get()) + " " + amount;
}

std::string change_summary(const JournalEntry& entry) {
  const Tally t = tally(entry);
  const std::string& command = entry.command;
  if (starts_with_word(command, kRestoreCommand)) {
    return "restored " + command.substr(std::strlen(kRestoreCommand) + 1);
  }
  if (starts_with_word(command, kSalvageCommand)) return "salvaged";
  if (t.packed > 0 && t.added + t.changed + t.deleted == 0) return "packed";
  if (starts_with_word(command, kUndoCommand)) {
    const std::string which = command.substr(std::strlen(kUndoCommand) + 1);
    // A dash in the argument marks a range: "2" gives "undid change 2" and "2-4" gives "undid
    // changes 2-4".
    return (which.find('-') == std::string::npos ? "undid change " : "undid changes ") + which;
  }
  if (starts_with_word(command, kStatementCommand)) {
    std::string out = command;
    out += ": " + std::to_string(t.changed) + " marked";
    if (t.added > 0) out += ", " + std::to_string(t.added) + " added";
    return out;
  }
  if (starts_with_word(command, kImportCommand)) {
    return "imported " + counted(t.added, "entry", "entries");
  }
  // Needs a deletion: when the clear command deleted nothing, the wording comes from the tests
  // below. Dates follow only when some deleted record had one.
  if (command == kClearCommand && t.deleted > 0) {
    std::string out = "cleared " + counted(t.deleted, "entry", "entries");
    if (t.first_deleted != 0) {
      out += " " + date_words(t.first_deleted) + "-" + date_words(t.last_deleted);
    }
    return out;
  }
  // A single change can name its record. A deletion has only the image before and an addition only
  // the one after; a changed record is named as it stands afterwards.
  if (entry.changes.size() == 1) {
    const RecordChange& c = entry.changes[0];
    switch (c.kind) {
      case RecordChange::Kind::kAdd:
        return "added " + entry_words(register_record_from_image(c.after));
      case RecordChange::Kind::kDelete:
        return "deleted " + entry_words(register_record_from_image(c.before));
      case RecordChange::Kind::kPut: {
        const std::string mark = only_marked(entry);
        if (!mark.empty()) {
          return "marked " + entry_words(register_record_from_image(c.after)) + " " + mark;
        }
        return "changed " + entry_words(register_record_from_image(c.after));
      }
      case RecordChange::Kind::kPack:
        return "packed";
    }
  }
  if (const std::string mark = only_marked(entry); !mark.empty()) {
    return "marked " + counted(t.changed, "entry", "entries") + " " + mark;
  }
  if (entry.changes.empty()) return "no change";
  return counted(entry.changes.size(), "entry", "entries") + ": " + kinds_words(t);
}

std::string change_source(const JournalEntry& entry) {
  if (entry.command.empty()) return entry.program;
  const std::string::size_type space = entry.command.find(' ');
  // Keeps the command's first word: "Alt+X clear a range" by tallywick gives "tallywick Alt+X".
  // With no space, find gives npos and substr takes the whole command.
  return entry.program + " " + entry.command.substr(0, space);
}

std::string change_time_text(const JournalEntry& entry) {
  const std::time_t t = static_cast<std::time_t>(entry.time);
  std::tm local{};
  // The stored seconds are UTC but the text is in the machine's time zone, so the same entry can
  // read differently elsewhere.
  localtime_r(&t, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace tw::app
