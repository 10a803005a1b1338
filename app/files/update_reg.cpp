#include "app/files/update_reg.h"

#include <algorithm>

#include "app/files/register_path.h"
#include "app/shell/statements.h"
#include "app/shell/tallywick.h"
#include "app/shell/window_loop.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/key_codes.h"
#include "runtime/core/string_ops.h"
#include "runtime/screen/picture/picture_catalogue.h"

namespace tw::app {
namespace {

using namespace colour;

constexpr std::uint8_t kValueText = on(kYellow, kBlue);
constexpr std::size_t kMaxBaseName = 8;

// The request's own message, shown from the next pass on.
std::string_view request_text(int request) {
  return request == 1 ? "Register file will be added" : "Register file will be deleted";
}

// FILE NAME completed: the name's base (up to the first '.' or blank) with ".REG".
Step take_name(Tallywick& t, UpdateRegLocals& u) {
  ScreenEngine& s = t.screen;
  const std::string_view typed = t.g.REGISTER_NAME.view();
  if (clip(typed).empty()) {
    s.beep();
    s.select_field(u.name_field);
    return Step::kStay;
  }
  const std::size_t base = std::min(typed.find_first_of(". "), typed.size());
  if (base > kMaxBaseName) {
    t.g.MESSAGE = "Cannot exceed 8 characters";
    s.select_field(u.name_field);
    return Step::kStay;
  }
  t.g.REGISTER_NAME = std::string(typed.substr(0, base)) + ".REG";
  s.display_fields(u.name_field);
  s.select_field(u.key_field);
  return Step::kNext;
}

// Adds the register file: a new, empty file when none of that name exists.
Step add_file(Tallywick& t, UpdateRegLocals& u) {
  Runtime& rt = t.rt;
  t.reg_file.close();
  t.CHK.FILE_NAME = register_path(t.g.REGISTER_PATH.view(), t.g.REGISTER_NAME.view());
  t.reg_file.open();
  if (!failed(rt)) {
    u.opened_added_file = true;
    t.g.MESSAGE = "File already exists";
    return Step::kStay;
  }
  if (rt.error_code() != err::kFileNotFound) return Step::kLeave;
  t.reg_file.create();
  if (failed(rt)) {
    // The disk refused the file: nothing was added.
    t.g.MESSAGE = rt.error_message();
    t.screen.select_field(u.name_field);
    return Step::kStay;
  }
  u.opened_added_file = true;
  t.g.REQUEST = 0;
  return Step::kLeave;
}

// Deletes the register file and its key files.
Step delete_file(Tallywick& t) {
  t.reg_file.close();
  t.CHK.FILE_NAME = register_path(t.g.REGISTER_PATH.view(), t.g.REGISTER_NAME.view());
  t.reg_file.remove();
  if (failed(t.rt)) {
    t.g.MESSAGE = t.rt.error_message();
    return Step::kStay;
  }
  t.g.REQUEST = 0;
  return Step::kLeave;
}

// Handles one completed field.
Step handle_field(Tallywick& t, UpdateRegLocals& u, int field, std::uint16_t key) {
  ScreenEngine& s = t.screen;
  if (field == u.first_position) {
    if (t.g.REQUEST.get() == 3) s.select_field(u.key_field);  // the name is not edited
    return Step::kNext;
  }
  if (field == u.name_field) return take_name(t, u);
  if (field == u.confirm_position) {
    return t.g.REQUEST.get() == 1 ? add_file(t, u) : delete_file(t);
  }
  if (field == u.key_field) {
    s.select_field(key == kKeyEnter || key == kKeyCtrlEnter ? u.confirm_position : u.name_field);
  }
  return Step::kNext;
}

}  // namespace

UpdateRegLocals::UpdateRegLocals(Globals& g)
    : window({.height = 14,
              .width = 53,
              .row = 9,
              .column = 27,
              .help_topic = "SELECT",
              .title = {"Update Register Files", 16},
              .cross_rows = {3, 11},
              .shadow = Shadow::kFrameColour,
              .fill = false,
              .message = MessageLine{.row = 4, .col = 11}}) {
  ScreenBuilder b = window.builder();
  b.add_all({text_element(6, 4, "PATH:", kWindowText),
             text_element(8, 15, "FILE NAME:", kWindowText),
             text_element(12, 18, "Press", kWindowText), text_element(12, 24, "Esc", kKeyCap),
             text_element(12, 28, "to return", kWindowText)});
  path = b.add(display_element(6, 10, 40, kValueText));
  first_position = b.field(pause_field(8, 26, kValueText));
  name_field = b.field({.kind = ElementKind::kEntryField,
                        .flags = kFieldUpperCase | kFieldDropLeadingBlanks | kFieldOvertype,
                        .colour = kValueText,
                        .row = 8,
                        .col = 26,
                        .highlight = kKeyCap,
                        .picture = &pic_str13,
                        .variable = g.REGISTER_NAME.ref()});
  confirm_position = b.field(pause_field(10, 13, kValueText));
  key_field = b.field({.kind = ElementKind::kKeyField,
                       .flags = kElementHasText,
                       .colour = kValueText,
                       .row = 10,
                       .col = 13,
                       .text = "Press Enter to confirm choice"});
}

void UPDATE_REG(Tallywick& t, UpdateRegLocals& u) {
  ScreenEngine& s = t.screen;
  s.open_screen(u.window.screen);
  s.set_cursor(std::nullopt, std::nullopt);
  s.assign_display(u.path.in(u.window.screen), t.g.REGISTER_PATH.view());
  s.display_fields();
  u.saved_file_name = t.CHK.FILE_NAME.view();
  u.opened_added_file = false;
  // Ctrl+Enter takes every field and runs the rest of the form in one step.
  run_window(
      s, u.window,
      {.message = t.g.MESSAGE.ref(),
       .accepted = [&](int, std::uint16_t) { t.g.MESSAGE = request_text(t.g.REQUEST.get()); },
       .pause = u.first_position,
       .ctrl_enter = CtrlEnter::kEveryField,
       .last_field = u.key_field,
       .on_field = [&](int field, std::uint16_t key) { return handle_field(t, u, field, key); }});
  t.g.MESSAGE.clear();
  t.CHK.FILE_NAME = u.saved_file_name.view();
  // REG left open on the added (or already existing) file would be taken for the current
  // register by the next statement on it: the register screen would show and change that
  // file under the current register's name. Closed, it opens again under CHK:FILE_NAME.
  if (u.opened_added_file && t.reg_file.is_open()) t.reg_file.close();
}

}  // namespace tw::app
