#pragma once
// OFX bank statements: OFX 1.x (SGML, with its "OFXHEADER:" header lines), OFX 2.x
// (XML) and QFX (OFX with Intuit's extra elements), read through libofx.
//
// libofx is lenient with damage: an amount it cannot read becomes 0, a bad date some
// other day, and a file cut short still gives the transactions before the cut. So the
// file's own text is checked as well: it must end with </OFX>, and every <STMTTRN>
// must have a <TRNAMT> that is a number with at most two decimals and a <DTPOSTED>
// that begins with a valid date YYYYMMDD; libofx must report exactly one statement
// with as many transactions, of the same amounts. The date of a transaction is the
// calendar day of its DTPOSTED as the bank wrote it (libofx turns it into an instant,
// which in another time zone can fall on another day).

#include <string>
#include <string_view>

#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

// True when the start of a file looks like OFX: "OFXHEADER:" first, or an XML
// declaration followed by an <?OFX processing instruction, or <OFX> first.
bool looks_like_ofx(std::string_view head);

// Reads the OFX file at path. On success returns true with *out filled (format "OFX",
// the ending balance from LEDGERBAL when there is one); otherwise false with *error
// saying what is wrong (naming the line where it can).
bool read_ofx_statement(const std::string& path, Statement* out, std::string* error);

}  // namespace tw::tallyutil
