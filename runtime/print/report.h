#pragma once
// Reports: page layouts for the printer, and details, the printable units of a report.
//
// A detail is a text block sent to the printer verbatim (printable characters, LF to
// advance the paper one line, CR to return the carriage) with fields at fixed byte
// ranges inside it. Its line count is the number of LF bytes in the block: how far
// printing it moves the paper. A report holds an optional page header and footer
// detail, a body length (detail lines per page, header and footer not counted; 0 = no
// page breaks), optional line and page counter variables and its control block (the
// output handle and the lines printed on the current page).
//
// Field kinds (the values are the stored kind bytes and never change):
//   0x1B  a string variable whose storage is its place; the program assigns to it
//   0x1C  a pictured variable whose storage is its place (formatted when assigned)
//   0x2F  at every print the bound variable's value, cut or blank-padded to the width
//   0x30  at every print the bound variable's value formatted through the picture
//
// Declarations are typed data, one beside the procedure that owns the report:
//
//   Report report{{.body_length = 50, .line_counter = LINE_NO, .page_counter = PAGE_NO,
//                  .header = &header, .footer = &footer}};
//   Detail header{{.report = &report, .text = "...", .fields = {...}}};
//
// A report and its details refer to each other by address, so none of them is copied
// or moved once declared.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/screen/picture/picture.h"

namespace tw {

enum class DetailFieldKind : std::uint8_t {
  kString = 0x1B,
  kPictured = 0x1C,
  kBoundString = 0x2F,
  kBoundPictured = 0x30,
};

struct DetailField {
  DetailFieldKind kind = DetailFieldKind::kString;
  std::uint16_t offset = 0;  // first byte of the field's place in the text block
  std::uint16_t width = 0;   // bytes of the place; the pictured kinds use their picture's length
  const Picture* picture = nullptr;  // kinds 0x1C and 0x30
  ValueRef bound{};  // kinds 0x2F and 0x30: the bound variable (data == nullptr: none)
};

class Report;

struct DetailDeclaration {
  Report* report = nullptr;  // the report the detail belongs to, or none
  std::string text{};        // the text block as stored, fields' places included
  std::vector<DetailField> fields{};
};

class Detail {
 public:
  explicit Detail(DetailDeclaration declaration);
  Detail(const Detail&) = delete;
  Detail& operator=(const Detail&) = delete;

  Report* report() const { return report_; }
  // The number of LF bytes in the text block.
  int line_count() const { return line_count_; }
  // The text block as it stands (fields as last filled or assigned).
  std::string_view text() const { return text_; }
  int field_count() const { return static_cast<int>(fields_.size()); }

  // The variable of field i (0-based): a STRING view of its place, carrying the
  // picture for the pictured kinds, so that assigning to it formats the value. A field
  // whose place does not lie inside the block, or i out of range, gives a null view
  // (assignments do nothing, reads give 0 or "").
  ValueRef field(int i);

  // Copies every bound variable (kinds 0x2F and 0x30 with a variable) into its place
  // by the assignment rules; the other fields keep what the program assigned.
  void fill_fields();

 private:
  friend class DetailBuilder;  // appends fields (detail_builder.h)
  Report* report_;
  std::string text_;
  std::vector<DetailField> fields_;
  int line_count_ = 0;
};

struct ReportDeclaration {
  std::uint8_t body_length = 0;  // detail lines per page; 0 = no page breaks
  ValueRef line_counter{};       // line of the page the next detail starts on, or none
  ValueRef page_counter{};       // number of the current page, or none
  // A variable naming the output instead of the standard printer, or none (data ==
  // nullptr). "PRN", "LPT1" and an empty name mean the printer; anything else is a DOS
  // file created for the report.
  ValueRef device{};
  Detail* header = nullptr;  // page-header detail, or none
  Detail* footer = nullptr;  // page-footer detail, or none
};

// The output handle of the control block: closed, or the standard printer. Any other
// value is a DOS file handle the report opened itself.
inline constexpr std::uint16_t kReportClosed = 0xFFFF;
inline constexpr std::uint16_t kStandardPrinterHandle = 4;

class Report {
 public:
  explicit Report(ReportDeclaration declaration) : declaration_(declaration) {}
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const ReportDeclaration& declaration() const { return declaration_; }
  bool is_open() const { return handle_ != kReportClosed; }
  std::uint16_t handle() const { return handle_; }
  // Lines printed since the last page header, header not counted.
  std::uint16_t lines_on_page() const { return lines_on_page_; }

 private:
  friend class ReportWriter;
  ReportDeclaration declaration_;
  // The control block; a report starts closed (stored as FF FF 00 00).
  std::uint16_t handle_ = kReportClosed;
  std::uint16_t lines_on_page_ = 0;
};

}  // namespace tw
