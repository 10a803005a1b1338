#pragma once
// tallyutil import as one bulk job. Every row is checked by the rules of ADD (the same
// refusals and messages: a check number a unique key holds already, in the register or
// earlier in the CSV, is refused with 40's reason); the rows taken are appended to the
// data file in large writes without touching the key files, and at the end the header
// is written, the data file committed and every key built afresh by PACK's key build
// (and committed). A kill before that end leaves the register as it was plus slots its
// header does not count: `verify` reports them and `pack` drops them. A kill during the
// key build leaves key files that `verify` reports and `pack` rebuilds, with every row.
// The count of rows added is reported only once all of this is done.

#include <iosfwd>
#include <string>

namespace tw::tallyutil {

// Imports csv_file into the register file (made when missing). Exit status: 0 every
// row added, 1 a row refused or a problem with the file, 2 bad usage.
int import_register(const std::string& file, const std::string& csv_file, std::ostream& out,
                    std::ostream& err);

}  // namespace tw::tallyutil
