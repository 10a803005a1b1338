#pragma once
// The record buffers of the application's five files as structs of typed variables, so
// that a record field is an ordinary variable (REG.PAYEE for REG:PAYEE). Each struct
// is byte for byte the record on disk; the static_asserts tie the structs to the
// declarations in file_declarations.h.

#include <cstddef>
#include <new>

#include "app/shell/file_declarations.h"
#include "runtime/core/variables.h"
#include "runtime/storage/record_file.h"

namespace tw::app {

// Register entry types (REG.ACTION_TYPE).
enum ActionType : std::uint8_t { kCheck = 1, kDeposit = 2, kWithdrawal = 3, kServiceCharge = 4 };

struct RegRecord {
  String<46> PAYEE;
  Short CHECK_NUMBER;
  Long DATE;
  Decimal<5, 2> CHECK_AMT;
  Decimal<5, 2> DEPOSIT_AMT;
  String<25> REMARK;
  String<3> RECONCILE;
  String<3> TAX;
  String<15> ACCOUNT;
  Byte ACTION_TYPE;
};

struct ChkRecord {
  String<54> FILE_NAME;
};

// One print position of a compiled check layout.
struct DataField {
  Byte ROW;
  Byte COL;
  Byte LENGTH;
  Byte DATA_NBR;
  String<80> DATA;
  void clear() {
    ROW.clear();
    COL.clear();
    LENGTH.clear();
    DATA_NBR.clear();
    DATA.clear();
  }
};

struct LineGroup {
  String<78> LINE_FORMAT;
  void clear() { LINE_FORMAT.clear(); }
};

struct ForRecord {
  Byte FORMAT_NO;
  Byte LINES;
  Array<LineGroup, 66> GROUP;
  Byte NBR_OF_FIELD;
  Array<DataField, 100> DATA_FIELDS;
};

struct NamRecord {
  Byte FIELD_NBR;
  String<20> FIELD_NAME;
  Byte FIELD_LENGTH;
  String<65> FIELD_TEXT;
};

struct RemRecord {
  String<46> PAYEE;
  Decimal<5, 2> CHECK_AMT;
  String<25> REMARK;
  String<3> TAX;
  String<15> ACCOUNT;
};

static_assert(sizeof(RegRecord) == kRegRecordLength);
static_assert(offsetof(RegRecord, CHECK_NUMBER) == reg_field::kCheckNumber);
static_assert(offsetof(RegRecord, DATE) == reg_field::kDate);
static_assert(offsetof(RegRecord, CHECK_AMT) == reg_field::kCheckAmt);
static_assert(offsetof(RegRecord, DEPOSIT_AMT) == reg_field::kDepositAmt);
static_assert(offsetof(RegRecord, REMARK) == reg_field::kRemark);
static_assert(offsetof(RegRecord, RECONCILE) == reg_field::kReconcile);
static_assert(offsetof(RegRecord, TAX) == reg_field::kTax);
static_assert(offsetof(RegRecord, ACCOUNT) == reg_field::kAccount);
static_assert(offsetof(RegRecord, ACTION_TYPE) == reg_field::kActionType);
static_assert(sizeof(ChkRecord) == kChkRecordLength);
static_assert(sizeof(DataField) == for_field::kDataFieldSize);
static_assert(sizeof(ForRecord) == kForRecordLength);
static_assert(offsetof(ForRecord, NBR_OF_FIELD) == for_field::kNbrOfField);
static_assert(offsetof(ForRecord, DATA_FIELDS) == for_field::kDataFields);
static_assert(sizeof(NamRecord) == kNamRecordLength);
static_assert(offsetof(NamRecord, FIELD_TEXT) == nam_field::kFieldText);
static_assert(sizeof(RemRecord) == kRemRecordLength);
static_assert(offsetof(RemRecord, REMARK) == rem_field::kRemark);

// The record buffer of a declared file seen as its struct. The struct is constructed
// in the buffer once (numbers 0, strings blank), so that the buffer's bytes are the
// struct's from then on. REQUIRES: file.record_length() == sizeof(R).
template <class R>
R& bind_record(RecordFile& file) {
  static_assert(alignof(R) == 1 && std::is_trivially_copyable_v<R>);
  return *::new (static_cast<void*>(file.record())) R();
}

}  // namespace tw::app
