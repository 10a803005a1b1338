/*
 * Gives access to the fields inside a detail's text block. A field is a view straight onto the
 * block's bytes, so assigning to it changes what will be printed; filling the bound fields uses
 * the same views.
 */
#include "runtime/print/report.h"

#include <algorithm>
#include <utility>

namespace tw {

Detail::Detail(DetailDeclaration declaration)
    : report_(declaration.report),
      text_(std::move(declaration.text)),
      fields_(std::move(declaration.fields)),
      line_count_(static_cast<int>(std::count(text_.begin(), text_.end(), '\n'))) {}

ValueRef Detail::field(int i) {
  if (i < 0 || i >= field_count()) return {};
  const DetailField& f = fields_[static_cast<std::size_t>(i)];
  const bool pictured =
      f.kind == DetailFieldKind::kPictured || f.kind == DetailFieldKind::kBoundPictured;
  if (pictured && f.picture == nullptr) return {};
  const std::size_t width = pictured ? static_cast<std::size_t>(f.picture->length()) : f.width;
  // A place may end exactly at the block's end, but not beyond.
  if (width == 0 || f.offset + width > text_.size()) return {};
  auto* place = reinterpret_cast<std::uint8_t*>(text_.data()) + f.offset;
  ValueRef v = ValueRef::string(place, static_cast<int>(width));
  if (pictured) v.picture = f.picture;
  return v;
}

void Detail::fill_fields() {
  for (int i = 0; i < field_count(); ++i) {
    const DetailField& f = fields_[static_cast<std::size_t>(i)];
    const bool bound =
        f.kind == DetailFieldKind::kBoundString || f.kind == DetailFieldKind::kBoundPictured;
    if (!bound || f.bound.data == nullptr) continue;
    assign(field(i), f.bound);
  }
}

}  // namespace tw
