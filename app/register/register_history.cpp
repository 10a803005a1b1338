/*
 * Guards changes to the register with a backup beforehand and a journal of what is committed, and
 * runs the one small window through which both speak to the user. Constructing the locals ties the
 * journal to the register file, and destroying them unties it. back_up_before_change belongs
 * before a change, tell_journal_failure after it, since its text says the change is made. Both
 * work out the register's path at the time of the call, and the backups and consents are
 * remembered by host path, so each register opened in a run is handled on its own.
 */
#include "app/register/register_history.h"

#include "app/ledger/register_backup.h"
#include "app/shell/colours.h"
#include "app/shell/frame_texts.h"
#include "app/shell/tallywick.h"
#include "runtime/core/key_codes.h"
#include "runtime/storage/file_name.h"

namespace tw::app {

namespace {

using namespace colour;

constexpr int kLineWidth = 54;

const WindowLayout kUndoWindow{.height = 10,
                               .width = 64,
                               .row = 8,
                               .column = 9,
                               .help_topic = "UNDO",
                               .title = {"Undo last change", 24},
                               .message = MessageLine{.row = 8, .col = 7, .width = 50}};

// The window with its two lines, the keys line (asking: only Enter and Esc leave) and
// the message (telling: any key leaves). True when it was left with Enter, asking.
bool run_history_window(RegisterHistoryLocals& h, const std::string& summary,
                        const std::string& detail, const std::string& keys,
                        const std::string& message) {
  // An empty keys line selects telling: the loop below then ends at the first key, and the result
  // is false even when that key is Enter.
  const bool asking = !keys.empty();
  ScreenEngine& s = h.t.screen;
  s.open_screen(h.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  // Cut to the element's 54 columns: a longer text, such as a path with a reason after it, loses
  // its end.
  s.assign_display(h.summary.in(h.window.screen), summary.substr(0, kLineWidth));
  s.assign_display(h.detail.in(h.window.screen), detail.substr(0, kLineWidth));
  s.assign_display(h.keys.in(h.window.screen), keys);
  h.MESSAGE = message;
  s.assign_display(h.window.message_element(), h.MESSAGE.view());
  // The window waits for a key as the reconcile window does; F1 shows its help topic.
  std::uint16_t key = 0;
  do {
    key = s.wait_key();
  } while (asking && key != kKeyEnter && key != kKeyEsc);
  const bool entered = key == kKeyEnter;
  s.close_screen(h.window.screen);
  return entered && asking;
}

// Asks whether to change the register without a backup; true for Enter.
bool agree_without_backup(RegisterHistoryLocals& h, const std::string& why) {
  return run_history_window(h, "No backup of the register could be written:", why,
                            "Enter to change it anyway, Esc to leave it", "");
}

}  // namespace

bool show_undo_window(RegisterHistoryLocals& h, const std::string& summary,
                      const std::string& detail, const std::string& message) {
  return run_history_window(h, summary, detail, message.empty() ? "Enter to undo, Esc to keep" : "",
                            message);
}

RegisterHistoryLocals::RegisterHistoryLocals(Tallywick& t)
    : t(t), journal(t.rt.drives(), t.reg_file, "tallywick", ""), window(kUndoWindow) {
  ScreenBuilder b = window.builder();
  summary = b.add(display_element(4, 5, 54, kWindowText));
  detail = b.add(display_element(5, 5, 54, kWindowText));
  keys = b.add(display_element(7, 5, kLineWidth, kWindowChoice));
  // From here the file holds the address of a member, so the locals must stay in place until the
  // destructor clears it.
  t.reg_file.set_commit_observer(&journal);
}

RegisterHistoryLocals::~RegisterHistoryLocals() { t.reg_file.set_commit_observer(nullptr); }

std::string current_register_path(Tallywick& t) {
  std::string full;
  if (!make_full_file_name(t.rt.drives(), t.reg_file.declaration().name.current(), &full)) {
    return {};
  }
  return full;
}

bool back_up_before_change(RegisterHistoryLocals& h, bool many_entries) {
  const std::string dos_path = current_register_path(h.t);
  std::string host;
  if (dos_path.empty() || h.t.rt.drives().host_path(dos_path, &host) != 0) return true;
  // A single-entry change is content with a backup already made in this run: of ten such changes
  // in a row, the first makes the copy and nine return here. A change of many entries passes this
  // line and makes a new one.
  if (!many_entries && h.backed_up.count(host) != 0) return true;
  std::string made, why;
  if (take_backup(host, backup_settings_from_environment(), &made, &why)) {
    h.backed_up.insert(host);
    return true;
  }
  // Tested after the attempt, so an earlier consent silences the question but not the next try at
  // a backup.
  if (h.agreed.count(host) != 0) return true;
  if (!agree_without_backup(h, why)) return false;
  h.agreed.insert(host);
  return true;
}

void tell_journal_failure(RegisterHistoryLocals& h) {
  const int e = h.journal.error();
  if (e == 0 || h.journal_failure_told) return;
  // Nothing here resets the flag, so a failure is told once for the life of the locals, even if
  // another register becomes current.
  h.journal_failure_told = true;
  const std::string path = current_register_path(h.t);
  std::string why = e == 39 ? "the disk is full" : "DOS error " + std::to_string(e);
  if (e == 5) why = "cannot be written";
  const std::string where = path.empty() ? "The change journal" : journal_path_for(path);
  (void)run_history_window(h, "The change is made, but not in the history:", where + ": " + why, "",
                           "Undo cannot take it back. Press Esc");
}

JournalContents current_journal(RegisterHistoryLocals& h) {
  JournalContents contents;
  const std::string path = current_register_path(h.t);
  if (!path.empty()) (void)read_journal(h.t.rt.drives(), journal_path_for(path), &contents);
  return contents;
}

}  // namespace tw::app
