/*
 * Runs the rebuild window, where each choice packs one data file and the window stays open for
 * another. A register rebuild passes two checks first: a register must be selected, and a backup
 * is tried before the pack changes anything. Each attempt leaves its result in REQUEST and its
 * text in MESSAGE, which the window shows on its next round.
 */
#include "app/maintenance/rebuild.h"

#include "app/ledger/register_backup.h"
#include "app/maintenance/maintenance_window.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/storage/file_name.h"

namespace tw::app {
namespace {

// The file of a choice and the message of its successful rebuild.
struct Rebuildable {
  RecordFile* file;
  const char* done;
};
// The default branch serves kRebuildRemember; REBUILD lets only choices 1 to 4 come this far.
Rebuildable rebuildable(Tallywick& t, int choice) {
  switch (choice) {
    case kRebuildRegister:
      return {&t.reg_file, "Register file rebuilt"};
    case kRebuildForm:
      return {&t.for_file, "CHK_FORM.DAT file rebuilt"};
    case kRebuildNames:
      return {&t.nam_file, "CHK_NAME.DAT file rebuilt"};
    default:
      return {&t.rem_file, "REMEMBER.DAT file rebuilt"};
  }
}

// The rebuild of a register packs it: a backup of it as it stands is kept first. When
// none can be written that is said once, and the rebuild chosen again goes on.
bool backed_up_for_rebuild(Tallywick& t, RebuildLocals& locals) {
  std::string full, host, made, why;
  // A name that does not resolve to a host path leaves nothing to copy, so the rebuild goes on and
  // the pack reports any trouble with the file.
  if (!make_full_file_name(t.rt.drives(), t.reg_file.declaration().name.current(), &full) ||
      t.rt.drives().host_path(full, &host) != 0) {
    return true;
  }
  if (take_backup(host, backup_settings_from_environment(), &made, &why)) return true;
  // The first failed backup sets the flag and returns false, which cancels that rebuild; at the
  // second failure the flag is already set and the pack runs without a backup.
  if (locals.told_no_backup) return true;
  locals.told_no_backup = true;
  t.g.MESSAGE = "Backup failed: choose again";
  return false;
}

void rebuild_file(Tallywick& t, RebuildLocals& locals, int choice) {
  t.g.REQUEST = 1;
  // Only the register depends on a selection; the other three choices skip this test and the
  // backup.
  if (choice == kRebuildRegister && clip(t.CHK.FILE_NAME.view()).empty()) {
    t.g.REQUEST = 0;
    t.g.MESSAGE = "Select a register first";
    return;
  }
  if (choice == kRebuildRegister && !backed_up_for_rebuild(t, locals)) {
    t.g.REQUEST = 0;
    return;
  }
  const Rebuildable r = rebuildable(t, choice);
  r.file->pack();
  // Tested straight after the pack, so that the error text belongs to it and a failure never shows
  // the success message.
  if (failed(t.rt)) {
    t.g.MESSAGE = t.rt.error_message();
    t.g.REQUEST = 0;
    return;
  }
  t.g.MESSAGE = r.done;
}

}  // namespace

RebuildLocals::RebuildLocals()
    : window(maintenance_window({.height = 18,
                                 .width = 38,
                                 .row = 6,
                                 .column = 2,
                                 .help_topic = "REBUILD",
                                 .title = {"Rebuild Files", 13},
                                 .footer_col = 4,
                                 .message = MessageLine{.row = 4, .col = 4}})) {
  ScreenBuilder b = window.builder();
  pause = b.field(pause_field(4, 34));
  menu = b.field(menu_field(4, 34, 5));
  b.add_all({menu_entry(5, 9, "Rebuild Register File"),
             menu_entry(7, 7, "Rebuild CHK_FORM.DAT File"),
             menu_entry(9, 7, "Rebuild CHK_NAME.DAT File"),
             menu_entry(11, 7, "Rebuild REMEMBER.DAT File"),
             menu_entry(13, 7, "Return to Register screen")});
}

void REBUILD(Tallywick& t, RebuildLocals& r) {
  ScreenEngine& s = t.screen;
  s.open_screen(r.window.screen);
  run_window(s, r.window,
             {.message = t.g.MESSAGE.ref(),
              .accepted = clear_message(t.g.MESSAGE),
              .pause = r.pause,
              .target = r.menu,
              .on_field = [&](int, std::uint16_t) {
                const int choice = s.last_choice();
                // Return to Register (5) and any value outside 1 to 4 leave the window. REQUEST is
                // not touched here, so the result of the last rebuild stands.
                if (choice < kRebuildRegister || choice > kRebuildRemember) return Step::kLeave;
                rebuild_file(t, r, choice);
                return Step::kStay;
              }});
}

}  // namespace tw::app
