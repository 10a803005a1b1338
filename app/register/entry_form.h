#pragma once
// What the entry forms share: the request a form was called with and the texts that
// name it, writing the record buffer by request, and carrying out the fields' steps
// one by one or, after Ctrl+Enter, from the completed field to the last.

#include <cstdint>
#include <string_view>

#include "runtime/core/runtime.h"
#include "runtime/screen/screen_declaration.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

// The requests a caller hands to a form or list in REQUEST.
inline constexpr int kAddRequest = 1;
inline constexpr int kChangeRequest = 2;
inline constexpr int kDeleteRequest = 3;
inline constexpr int kPickRequest = 4;

// One text per request: add, change, delete.
struct RequestTexts {
  std::string_view add;
  std::string_view change;
  std::string_view remove;
};

// The text for request: remove for a delete, change for a change, add otherwise.
std::string_view request_text(int request, const RequestTexts& texts);

// ADD, PUT or DELETE of the file's record buffer by request (2 PUT, 3 DELETE, else
// ADD). Returns 0 when the record was written or deleted, else the statement's error
// code (its message in rt.error_message()); a failed statement changed nothing.
std::uint16_t write_by_request(Runtime& rt, RecordFile& file, int request);

// An entry field of the forms: light cyan on blue, black on light grey while edited.
Element form_field(int row, int col, const Picture& picture, ValueRef variable,
                   std::string_view help_topic, std::uint16_t flags = 0);
// An invisible position: a field without a picture, which completes at once.
Element form_position(int row, int col);
// A key field that shows nothing and waits for one key.
Element form_key_field(int row, int col);

// What a field's step asks for next: go on (to the next field of a Ctrl+Enter, or back
// to the accept loop), stay (a field was selected again: the form waits for the user),
// or leave the form.
enum class Step { kNext, kStay, kLeave };

// Runs step(field) for the completed field; with every (Ctrl+Enter) also for each field
// after it up to last, in order, as long as the steps go on. Returns the last step's
// answer.
template <class FieldStep>
Step carry_out(int field, int last, bool every, FieldStep step) {
  Step result = step(field);
  for (int next = field + 1; every && result == Step::kNext && next <= last; ++next) {
    result = step(next);
  }
  return result;
}

}  // namespace tw::app
