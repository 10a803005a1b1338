/*
 * Stateless helpers for the entry forms: two choose a text or a file statement by request code,
 * two fill in a screen element for the caller to add.
 */
#include "app/register/entry_form.h"

#include "app/shell/colours.h"
#include "runtime/core/error_codes.h"

namespace tw::app {
std::string_view request_text(int request, const RequestTexts& texts) {
  if (request == kDeleteRequest) return texts.remove;
  if (request == kChangeRequest) return texts.change;
  // Falls through for every other value, so kPickRequest (4) gets the add text too.
  return texts.add;
}

std::uint16_t write_by_request(Runtime& rt, RecordFile& file, int request) {
  if (request == kChangeRequest) {
    file.put();
  } else if (request == kDeleteRequest) {
    file.delete_();
  } else {
    file.add();
  }
  // Read straight after the one statement run above, so the code is that statement's own.
  return rt.error_code();
}

Element form_field(Cells row, Cells col, const Picture& picture, ValueRef variable,
                   std::string_view help_topic, std::uint16_t flags) {
  // Keeps the address of picture, not a copy, so the caller's Picture must outlive the element.
  return Element{.kind = ElementKind::kEntryField,
                 .flags = flags,
                 .colour = colour::kWindowText,
                 .row = row,
                 .col = col,
                 .highlight = colour::kKeyCap,
                 .help_topic = help_topic,
                 .picture = &picture,
                 .variable = variable};
}

Element form_key_field(Cells row, Cells col) {
  return Element{
      .kind = ElementKind::kKeyField, .colour = colour::kWindowText, .row = row, .col = col};
}

}  // namespace tw::app
