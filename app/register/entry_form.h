#pragma once
// What the entry forms share: the request a form was called with and the texts that
// name it, writing the record buffer by request, and the forms' fields. The forms run
// through run_window (app/shell/window_loop.h) with Ctrl+Enter carrying out the steps
// from the completed field to the last.

#include <cstdint>
#include <string_view>

#include "app/shell/cells.h"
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
Element form_field(Cells row, Cells col, const Picture& picture, ValueRef variable,
                   std::string_view help_topic, std::uint16_t flags = 0);
// A key field that shows nothing and waits for one key.
Element form_key_field(Cells row, Cells col);

}  // namespace tw::app
