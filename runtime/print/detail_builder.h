#pragma once
// A detail's fields declared with handles. The builder appends fields to a Detail in
// order and hands back, for each one the program assigns to later, its DetailFieldId,
// so that no procedure counts a detail's fields by hand:
//
//   Detail header{{.report = &report, .text = header_text()}};
//   DetailBuilder b(header);
//   title = b.field({.kind = DetailFieldKind::kString, .offset = 9, .width = 63});
//   ...
//   assign_text(title.in(header), "HOME.REG REGISTER");
//
// A detail must not gain fields once it has been printed; build it once, in its
// owner's constructor.

#include "runtime/print/report.h"

namespace tw {

// The place of one field among its detail's fields.
struct DetailFieldId {
  int index = -1;
  // The field's variable in detail (a null view for a handle of no field).
  ValueRef in(Detail& detail) const { return detail.field(index); }
};

class DetailBuilder {
 public:
  explicit DetailBuilder(Detail& detail) : detail_(detail) {}

  // Appends a field after the detail's fields; returns its handle.
  DetailFieldId field(const DetailField& field) {
    detail_.fields_.push_back(field);
    return DetailFieldId{detail_.field_count() - 1};
  }

 private:
  Detail& detail_;
};

}  // namespace tw
