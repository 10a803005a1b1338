#pragma once
// OFX bank and credit card statements: OFX 1.x (SGML, with its "OFXHEADER:" header
// lines), OFX 2.x (XML) and QFX (OFX with Intuit's extra elements), read by our own
// reader in one pass over the text (statement_ofx_markup.h), so that its time and memory grow
// with the file and nothing else.
//
// What is read: every bank statement (<STMTRS>) and credit card statement (<CCSTMTRS>)
// with its account (ACCTID, ACCTTYPE), its transactions (<STMTTRN>: TRNTYPE, DTPOSTED,
// TRNAMT, CHECKNUM, NAME or the NAME of a PAYEE, MEMO) and its ledger balance
// (<LEDGERBAL><BALAMT>; an empty BALAMT means the statement gives no balance). An
// amount has at most four decimals (a fraction of a cent is rounded half away from
// zero, and the transaction says so); an amount in another currency (a CURRENCY
// aggregate in the transaction) is converted at its CURRATE. The date of a transaction is the
// calendar day of its DTPOSTED as the bank wrote it (YYYYMMDD, the time and zone after it left
// alone). Element values are decoded (&amp; &lt; &gt; &quot; &apos; &#N; &#xN;) and taken as UTF-8
// when valid, else as Windows-1252. Elements the reader does not know (a bank's own, Intuit's) are
// skipped.
//
// What is refused: a file that does not end with </OFX> (comments after it aside), a
// transaction not closed by </STMTTRN> or without a valid TRNAMT or DTPOSTED, a
// statement not closed, a STATUS of severity ERROR (the bank's message), a file with
// no bank or card statement ("an investment statement: ..." when it holds one of
// those), and a file of several statements without an account chosen.

#include <string>
#include <string_view>

#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

// True when the start of a file looks like OFX: "OFXHEADER:" first, or an XML
// declaration followed by an <?OFX processing instruction or by <OFX>, or <OFX> first.
bool looks_like_ofx(std::string_view head);

// Reads the OFX text of a file. account picks one statement where the file holds
// several (choose_account); "" for none. On success returns true with *out filled
// (format "OFX"); otherwise false with *error saying what is wrong (naming the line
// where it can).
bool read_ofx_statement(std::string_view text, const std::string& account, Statement* out,
                        std::string* error);

// Reads the OFX file at path, as above; a file that cannot be read, or is larger than
// 32 MiB, is refused.
bool read_ofx_file(const std::string& path, const std::string& account, Statement* out,
                   std::string* error);

}  // namespace tw::tallyutil
