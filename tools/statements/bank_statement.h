#pragma once
// A bank statement as tallyutil statement reads it, whatever file it came from: the
// transactions the bank booked and, when the file gives it, the ending balance. Amounts
// are signed cents (money into the account positive); dates are day numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::tallyutil {

// What the bank says a transaction is, as far as the register's entry types care.
enum class BankKind {
  kCheck,   // a check
  kCredit,  // a deposit, credit, interest, dividend or direct deposit
  kFee,     // a fee or service charge
  kOther,   // anything else (payments, transfers, ATM and card transactions, ...)
};

struct StatementTransaction {
  std::size_t line = 0;           // the line of the file where it begins (from 1)
  std::int32_t date = 0;          // the day the bank booked it
  std::int64_t cents = 0;         // signed: positive is money into the account
  std::int32_t check_number = 0;  // 0 when the transaction carries no check number
  BankKind kind = BankKind::kOther;
  std::string payee;  // UTF-8
  std::string memo;   // UTF-8
  // The amount as the bank wrote it, when it held a fraction of a cent that was rounded.
  std::string rounded_from;
};

struct Statement {
  std::string format;   // "OFX" or "QIF"
  std::string account;  // the account read, when the file holds several ("" otherwise)
  std::vector<StatementTransaction> transactions;
  std::optional<std::int64_t> ending_balance;  // cents
};

// One account's statement in a file that holds several, as the refusal lists them.
struct StatementAccount {
  std::string id;    // OFX ACCTID, QIF account name ("" when the file gives none)
  std::string type;  // OFX ACCTTYPE or CREDITCARD, QIF account type
  std::size_t transactions = 0;
};

// Picks one account of a file by `choice` (an account id, else a position from 1 in
// accounts). Returns the index; otherwise nullopt with *error saying why: no choice
// with several accounts (the accounts listed), an unknown choice, or an id that several
// accounts share. One account needs no choice.
std::optional<std::size_t> choose_account(const std::vector<StatementAccount>& accounts,
                                          const std::string& choice, std::string* error);

// The register's amounts are DECIMAL(5,2): at most 99999.99 either way.
inline constexpr std::int64_t kMaxRegisterCents = 9'999'999;
inline constexpr std::int32_t kMaxCheckNumber = 32767;

// Reads a decimal amount: an optional sign, digits with at most one decimal point
// (decimal_point, '.' or ','), at most two decimals; when thousands is not 0, that
// character may group the digits before the point in threes ("1,234,567.89", never
// "1,50"). Returns the cents, or nullopt.
std::optional<std::int64_t> parse_money(std::string_view text, char decimal_point = '.',
                                        char thousands = 0);

// An amount read to the cent from text that may hold up to four decimals.
struct BankAmount {
  std::int64_t cents = 0;
  bool rounded = false;  // a real fraction of a cent was rounded (half away from zero)
};
// As parse_money, with up to four decimals: zeros beyond the cents are dropped, any
// other fraction of a cent is rounded half away from zero. nullopt for anything else.
std::optional<BankAmount> parse_bank_amount(std::string_view text, char decimal_point = '.',
                                            char thousands = 0);

// An amount in another currency converted at rate (a positive decimal with at most
// eight decimals): amount times rate to the cent, half away from zero. nullopt when
// either is no such number.
std::optional<BankAmount> convert_bank_amount(std::string_view amount, char decimal_point,
                                              char thousands, std::string_view rate);

// Reads a check number: digits only (leading zeros allowed). Returns the number, 0 for
// text that is not all digits, or -1 for digits beyond kMaxCheckNumber.
std::int32_t parse_check_number(std::string_view text);

// "" when every transaction and the balance fit the register (an amount within
// kMaxRegisterCents, money out with a check number from 1 to kMaxCheckNumber; money in
// keeps no number), else what does not, naming the line.
std::string statement_fits_register(const Statement& statement);

// The register entry type a statement-only transaction is added as: money out with a
// check number 1 (check), a fee or service charge 4, anything else 3 (withdrawal);
// money in is 2 (deposit) whatever the bank calls it.
int register_type_for(const StatementTransaction& t);

// Signed cents as text with two decimals: "-45.20", "0.00".
std::string money_text(std::int64_t cents);

// A day number as YYYY-MM-DD, or "----------" for no date.
std::string iso_date(std::int32_t day);

// Text from a bank's file as UTF-8: as it stands when it is valid UTF-8, else read as
// Windows-1252 (what banks write when they do not write UTF-8).
std::string utf8_text(std::string_view raw);

// Text with its blanks and control characters at both ends removed.
std::string_view trim(std::string_view text);

}  // namespace tw::tallyutil
