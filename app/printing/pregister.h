#pragma once
// PREGISTER: the register report, the entries of a date range two lines each with the
// running balance, on 66-line pages with a page header and a numbered page footer.

#include "app/shell/globals.h"
#include "app/shell/records.h"
#include "runtime/print/detail_builder.h"

namespace tw::app {

class Tallywick;

// The register report's structure and its two values (the entry amount and the running
// balance). Its fields refer to the globals and the register's record buffer.
struct PregisterLocals {
  PregisterLocals(Globals& g, RegRecord& reg);

  Decimal<7, 2> entry_amount;
  Decimal<9, 2> balance;

  Report report;
  Detail header;
  Detail footer;
  Detail entry;
  // Header fields (assigned once per report): today, the title, the time of printing.
  DetailFieldId header_date;
  DetailFieldId header_title;
  DetailFieldId header_time;
  // The entry's balance, assigned before each print (the other fields are bound).
  DetailFieldId balance_field;
};

// Prints the register's entries dated REPORT_FROM to REPORT_TO. Sets REQUEST to 0 and
// prints nothing when no entry lies in the range; leaves REQUEST alone otherwise.
// REQUIRES: the register file can be opened (it is opened when closed).
void PREGISTER(Tallywick& t, PregisterLocals& p);

}  // namespace tw::app
