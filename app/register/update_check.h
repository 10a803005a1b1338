#pragma once
// UPDATE_CHECK: the check form. Adds checks one after another (proposing the next
// number), changes or deletes one check, shows the amount in words, fills a check from
// a remembered one (F2 on the payee, through REMEMBER) and remembers a check (Alt+R).

#include <cstdint>
#include <string>

#include "app/shell/window.h"
#include "runtime/core/variables.h"

namespace tw::app {

class Tallywick;

struct UpdateCheckLocals {
  // Declares the window over t's REG record buffer.
  explicit UpdateCheckLocals(Tallywick& t);
  Window window{{.height = 16,
                 .width = 75,
                 .help_topic = "ENTER",
                 .cross_rows = {13},
                 .message = MessageLine{.row = 3, .col = 4, .width = 46, .centred = false}}};
  ElementId words;  // the amount in words, row 9
  FieldId first_position;
  FieldId number;
  FieldId date;
  FieldId payee;
  FieldId amount;
  FieldId remark;
  FieldId save_position;
  FieldId key_field;

  String<46> message_line;
  Short next_check_no;     // proposed for the check after the one being typed
  std::string words_text;  // the amount in words as shown
  // The record number of the check this use of the form added last (0 for none): the
  // register screen reads it back as the file's current record.
  std::uint32_t added_record = 0;
  bool offer_remember = false;  // Alt+R ends field entry in the key field
};

// Runs the form on the REG record buffer for REQUEST (1 add, 2 change, 3 delete).
// Add: returns with REQUEST unchanged and the number of checks added in CHECKS_ADDED.
// Change, delete: REQUEST 0 when the check was rewritten or deleted, else unchanged.
// A write that fails keeps the form open with the error's message and the check as
// typed.
void UPDATE_CHECK(Tallywick& t, UpdateCheckLocals& c);

}  // namespace tw::app
