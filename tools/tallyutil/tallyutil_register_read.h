#pragma once
// Reading a whole register for tallyutil statement and the journal exports.

#include <string>
#include <vector>

#include "tools/statements/register_entries.h"
#include "tools/tallyutil/tallyutil_session.h"

namespace tw::tallyutil {

// Opens the session's register (it must exist; for reading only in a read-only session)
// and reads every entry in date-key order
// (by date, then check number). On success returns true with *entries filled and the
// file left open; otherwise false with *error holding the message (the error code and
// its text, or the halt text of a stop).
bool read_register_entries(Session& session, std::vector<RegisterEntry>* entries,
                           std::string* error);

}  // namespace tw::tallyutil
