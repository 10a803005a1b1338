#pragma once
// A screen declared as data with handles. The builder appends elements to a Screen in
// structure order and hands back, for each element the program refers to later, its
// handle: an ElementId for a display string or any element, a FieldId (the field's
// number, counted from 1 in structure order as the accept loop numbers them) for a
// field. A procedure keeps the handles beside its screen and never counts elements or
// fields by hand:
//
//   struct AlignLocals {
//     Screen screen{.colour = 0x1B, .height = 12, .width = 42};
//     FieldId key_field;
//   };
//   ScreenBuilder b(locals.screen);
//   b.add({.kind = ElementKind::kColourArea, .height = 11, .width = 41});
//   locals.key_field = b.field({.kind = ElementKind::kKeyField, .row = 5, .col = 13});
//   ...
//   engine.select_field(locals.key_field);
//
// The screen must not gain elements once it has been opened (the engine keeps pointers
// into it); build it once, in the locals' constructor.

#include <cstddef>
#include <vector>

#include "runtime/screen/screen_declaration.h"

namespace tw {

// The place of one element among its screen's elements.
struct ElementId {
  std::size_t index = 0;
  const Element& in(const Screen& screen) const { return screen.elements[index]; }
  Element& in(Screen& screen) const { return screen.elements[index]; }
};

// A field's number on its screen (1-based); converts to the int the engine takes.
struct FieldId {
  int number = 0;
  constexpr operator int() const { return number; }
};

class ScreenBuilder {
 public:
  // Appends to screen's elements (counting the fields it holds already).
  explicit ScreenBuilder(Screen& screen) : screen_(screen) {
    for (const Element& e : screen.elements) {
      if (e.is_field()) ++fields_;
    }
  }

  // Appends an element; returns its handle.
  ElementId add(const Element& element) {
    screen_.elements.push_back(element);
    if (element.is_field()) ++fields_;
    return ElementId{screen_.elements.size() - 1};
  }
  // Appends every element of the list in order.
  void add_all(const std::vector<Element>& elements) {
    for (const Element& e : elements) add(e);
  }
  // Appends a field element; returns its field number. REQUIRES: element.is_field().
  FieldId field(const Element& element) {
    add(element);
    return FieldId{fields_};
  }
  // The number the next field added will have.
  FieldId next_field() const { return FieldId{fields_ + 1}; }
  Screen& screen() { return screen_; }

 private:
  Screen& screen_;
  int fields_ = 0;
};

}  // namespace tw
