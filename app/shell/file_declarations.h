#pragma once
// The declarations of the application's five record files: the register (REG), the
// current-register record (CHK, "TALLYWK.DAT"), the check layout (FOR, "CHK_FORM.DAT"),
// the print fields (NAM, "CHK_NAME.DAT") and the remembered checks (REM,
// "REMEMBER.DAT"), with the sizes and field offsets of their record buffers.

#include <cstdint>

#include "runtime/core/value.h"
#include "runtime/storage/file_declaration.h"
#include "runtime/storage/storage.h"

namespace tw {

// Record lengths (the sizes of the record buffers).
inline constexpr std::uint16_t kRegRecordLength = 107;
inline constexpr std::uint16_t kChkRecordLength = 54;
inline constexpr std::uint16_t kForRecordLength = 13551;
inline constexpr std::uint16_t kNamRecordLength = 87;
inline constexpr std::uint16_t kRemRecordLength = 93;

// Field offsets in the REG record.
namespace reg_field {
inline constexpr std::uint16_t kPayee = 0;         // STRING(46)
inline constexpr std::uint16_t kCheckNumber = 46;  // SHORT
inline constexpr std::uint16_t kDate = 48;         // LONG day number
inline constexpr std::uint16_t kCheckAmt = 52;     // DECIMAL(5,2)
inline constexpr std::uint16_t kDepositAmt = 56;   // DECIMAL(5,2)
inline constexpr std::uint16_t kRemark = 60;       // STRING(25)
inline constexpr std::uint16_t kReconcile = 85;    // STRING(3)
inline constexpr std::uint16_t kTax = 88;          // STRING(3)
inline constexpr std::uint16_t kAccount = 91;      // STRING(15)
inline constexpr std::uint16_t kActionType = 106;  // BYTE
}  // namespace reg_field

// Field offsets in the CHK record.
namespace chk_field {
inline constexpr std::uint16_t kFileName = 0;  // STRING(54)
inline constexpr std::uint16_t kFileNameLength = 54;
}  // namespace chk_field

// Field offsets in the FOR record.
namespace for_field {
inline constexpr std::uint16_t kFormatNo = 0;    // BYTE
inline constexpr std::uint16_t kLines = 1;       // BYTE
inline constexpr std::uint16_t kLineFormat = 2;  // STRING(78) x 66
inline constexpr std::uint16_t kLineCount = 66;
inline constexpr std::uint16_t kLineLength = 78;
inline constexpr std::uint16_t kNbrOfField = 5150;  // BYTE
inline constexpr std::uint16_t kDataFields = 5151;  // GROUP of 100 x 84
inline constexpr std::uint16_t kDataFieldCount = 100;
inline constexpr std::uint16_t kDataFieldSize = 84;
// Within one data field element.
inline constexpr std::uint16_t kRow = 0;      // BYTE
inline constexpr std::uint16_t kCol = 1;      // BYTE
inline constexpr std::uint16_t kLength = 2;   // BYTE
inline constexpr std::uint16_t kDataNbr = 3;  // BYTE
inline constexpr std::uint16_t kData = 4;     // STRING(80)
}  // namespace for_field

// Field offsets in the NAM record.
namespace nam_field {
inline constexpr std::uint16_t kFieldNbr = 0;      // BYTE
inline constexpr std::uint16_t kFieldName = 1;     // STRING(20)
inline constexpr std::uint16_t kFieldLength = 21;  // BYTE
inline constexpr std::uint16_t kFieldText = 22;    // STRING(65)
}  // namespace nam_field

// Field offsets in the REM record.
namespace rem_field {
inline constexpr std::uint16_t kPayee = 0;      // STRING(46)
inline constexpr std::uint16_t kCheckAmt = 46;  // DECIMAL(5,2)
inline constexpr std::uint16_t kRemark = 50;    // STRING(25)
inline constexpr std::uint16_t kTax = 75;       // STRING(3)
inline constexpr std::uint16_t kAccount = 78;   // STRING(15)
}  // namespace rem_field

// Key numbers (0-based, in declaration order) of the files that have keys.
inline constexpr std::size_t kRegCheckKey = 0;
inline constexpr std::size_t kRegDateKey = 1;
inline constexpr std::size_t kRemPayeeKey = 0;

// The register file's declaration. Its name is the contents of file_name (the CHK
// record's CHK:FILE_NAME, a STRING(54)), read afresh at every OPEN, CREATE and PACK.
// REQUIRES: file_name's bytes outlive every use of the declaration.
FileDeclaration reg_declaration(ValueRef file_name);
// "TALLYWK.DAT": one record holding the name of the current register; no keys.
FileDeclaration chk_declaration();
// "CHK_FORM.DAT": check layouts, key FOR:FORMAT_KEY.
FileDeclaration for_declaration();
// "CHK_NAME.DAT": the printable check fields, key on the field number. Not created by
// the program (its declaration has no create attribute) and, as delivered, carries no
// field or key names in its descriptors.
FileDeclaration nam_declaration();
// "REMEMBER.DAT": remembered checks, key REM:PAYEE_KEY.
FileDeclaration rem_declaration();

// The five files of a run, declared in one Storage. REG's name is read from CHK's
// record buffer (CHK:FILE_NAME) at every OPEN, CREATE and PACK of REG.
struct ApplicationFiles {
  RecordFile& reg;
  RecordFile& chk;
  RecordFile& for_;
  RecordFile& nam;
  RecordFile& rem;
};
// Declares the five files in storage. The references stay valid as long as storage.
ApplicationFiles declare_application_files(Storage& storage);

}  // namespace tw
