#pragma once
// Register entries as the statement matching and the journal exports see them: the
// register's own entries and reconcile figures (app/ledger), with their texts in UTF-8
// and UTF-8 texts put into the PC character set of a record field.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ledger/reconciliation.h"
#include "app/ledger/register_entry.h"
#include "platform/cp437.h"

namespace tw::tallyutil {

using app::reconcile;
using app::Reconciliation;
using app::RegisterEntry;
using app::RegRecord;

// A text field of a register record in UTF-8, without trailing blanks.
template <int N>
std::string utf8_text(const String<N>& field) {
  return cp437_field_to_utf8(field.view());
}

// UTF-8 text in the PC character set (code page 437), blank-padded to width bytes and
// cut there; a character the PC cannot show becomes '?', and so does a byte that is
// not part of valid UTF-8. Control characters become blanks.
std::string pc_text(std::string_view utf8, std::size_t width);

// Puts UTF-8 text into a text field of a record, as pc_text makes it.
template <int N>
void set_pc_text(String<N>& field, std::string_view utf8) {
  field = pc_text(utf8, N);
}

}  // namespace tw::tallyutil
