// Opening, closing and drawing screens, and the drawing operations of the program.
// Field entry is in screen_accept.cpp and the editors beside it.

#include "runtime/screen/screen_engine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "runtime/screen/screen_attributes.h"

namespace tw {
namespace {

int clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Characters 0 and 0xFF show as empty cells in the PC character set, so they count as blank along
// with the space.
bool is_blank_char(std::uint8_t c) { return c == ' ' || c == 0 || c == 0xFF; }

}  // namespace

// Without kElementRunLength the text is returned byte for byte. Coded, the bytes C9 FF CD 28 BB
// become one C9, 0x28 = 40 times CD and one BB, 42 characters in all.
std::string expand_text(const Element& e) {
  if (!(e.flags & kElementRunLength)) return std::string(e.text);
  std::string out;
  const std::string_view t = e.text;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A mark needs two bytes after it. One in the last two positions is copied as an ordinary
    // character, so the loop cannot read past the end.
    if (static_cast<std::uint8_t>(t[i]) == kRunMark && i + 2 < t.size()) {
      // The count goes through an unsigned byte because char may be signed, and a count above 127
      // would otherwise turn into a huge length. A count of 0 adds nothing.
      out.append(static_cast<std::uint8_t>(t[i + 2]), t[i + 1]);
      i += 2;
    } else {
      out.push_back(t[i]);
    }
  }
  return out;
}

ScreenEngine::ScreenEngine(Runtime& runtime) : runtime_(runtime), console_(runtime.console()) {
  sound_on_ = runtime.options().sound_on;
  last_key_tick_ = runtime.clock().ticks();
  // The hook closes the screens of procedures that have returned. It captures this, so the engine
  // must stay at its address for as long as the runtime can call the hook.
  runtime.add_return_hook([this](int depth) { close_screens_above(depth); });
}

ScreenEngine::~ScreenEngine() = default;

// --- Attributes -------------------------------------------------------------------------

bool ScreenEngine::black_and_white_display() const { return console_.monochrome(); }

std::uint8_t ScreenEngine::map_attr(std::uint8_t attr) const {
  return black_and_white_display() ? black_and_white(attr) : attr;
}

// A colour set by set_color replaces the declared one, but the element's own flags are still
// applied on top of it. The monochrome mapping comes last, so it sees the final colour.
std::uint8_t ScreenEngine::element_attr(std::uint8_t declared, std::uint16_t flags) const {
  const std::uint8_t base = override_ ? override_attr_ : declared;
  return map_attr(apply_attribute_flags(base, flags));
}

void ScreenEngine::apply_border(std::uint8_t border) {
  // A border chosen through set_color outranks the borders of screens until set_color is called
  // without arguments.
  if (program_border_) return;
  if (border != 0xFF) console_.set_border(border & 0x0F);
}

// --- The display -------------------------------------------------------------------------

void ScreenEngine::write_run(int row, int col, std::string_view text,
                             std::optional<std::uint8_t> attr, bool see_through) {
  // Rows and columns are 1-based here and 0-based in the console. Output off the display is
  // dropped, not wrapped or moved.
  if (row < 1 || row > Console::kRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c > Console::kCols) break;
    // Columns left of the display are skipped rather than ending the loop, since later characters
    // may still land on it. Past the right edge nothing more can.
    if (c < 1) continue;
    if (see_through && text[i] == kSeeThrough) continue;
    Cell& cell = console_.at(row - 1, c - 1);
    cell.ch = static_cast<std::uint8_t>(text[i]);
    // Without an attribute the cell keeps its colour and just the character changes.
    if (attr) cell.attr = *attr;
  }
}

// Changes colours and leaves the characters alone, clipped to the display in the same way as
// write_run.
void ScreenEngine::paint(int row, int col, int length, std::uint8_t attr) {
  if (row < 1 || row > Console::kRows) return;
  for (int c = std::max(col, 1); c < col + length && c <= Console::kCols; ++c) {
    console_.at(row - 1, c - 1).attr = attr;
  }
}

// Cells outside the display are passed over, so an area wholly off it, or one of no size, counts
// as blank.
bool ScreenEngine::area_blank(int row, int col, int height, int width) const {
  for (int r = row; r < row + height; ++r) {
    if (r < 1 || r > Console::kRows) continue;
    for (int c = col; c < col + width && c <= Console::kCols; ++c) {
      if (c >= 1 && !is_blank_char(console_.at(r - 1, c - 1).ch)) return false;
    }
  }
  return true;
}

// --- Opening and closing ---------------------------------------------------------------------

ScreenEngine::OpenScreen* ScreenEngine::top() {
  return stack_.empty() ? nullptr : stack_.back().get();
}
const ScreenEngine::OpenScreen* ScreenEngine::top() const {
  return stack_.empty() ? nullptr : stack_.back().get();
}
const Screen* ScreenEngine::current_screen() const { return top() ? top()->screen : nullptr; }

// Prepares the screen completely before it goes on the stack: place, colour, saved cells,
// clearing, colour areas, then element colours. Each step uses results of earlier ones, so the
// order matters.
void ScreenEngine::open_screen(const Screen& screen) {
  auto s = std::make_unique<OpenScreen>();
  s->screen = &screen;
  s->owner_depth = runtime_.call_depth();
  s->help_topic = std::string(screen.help_topic);
  const bool full = screen.height == 0;
  // A full screen covers the display, so the windows below are discarded without restoring their
  // cells. It therefore is always the lowest entry of the stack.
  if (full) stack_.clear();  // dropped without giving back what lay under them
  const WindowArea area = place_window(*s);
  // This sets s->attr, which clear_window fills with, so it must run before the clearing.
  set_screen_attribute(*s);

  // The snapshot is taken before the window is cleared, so that background-showing
  // colour areas show what was on the display before the screen opened.
  std::unique_ptr<Console::Cells> snapshot;
  if (screen.flags & (kScreenNoClear | kScreenShowsBackground)) {
    snapshot = std::make_unique<Console::Cells>(console_.cells());
  }
  // The cells must be saved before clear_window overwrites them. A full screen saves nothing, and
  // close_top recognises it by that.
  if (!full) s->saved = save_under(area);
  AttributeMap map = clear_window(screen, area, s->attr);
  for (std::size_t i = 0; i < screen.elements.size(); ++i) {
    const Element& e = screen.elements[i];
    // Colour areas are drawn in this first pass so that texts declared before them still end up on
    // top, and so that the map is complete before transparent elements take their colours from it.
    if (e.kind == ElementKind::kColourArea) {
      draw_colour_area(e, area, snapshot.get(), map);
    } else if (e.is_field()) {
      s->fields.push_back(field_of(screen, i));
    }
  }
  set_element_attributes(*s, area, map);

  // The pointer is moved from here on, so the code continues through os. Until this push top()
  // still names the screen below.
  stack_.push_back(std::move(s));
  OpenScreen& os = *stack_.back();
  draw_elements(os);
  // Menu links need the drawn entries, so they are built after drawing.
  for (FieldState& f : os.fields) {
    if (!f.entries.empty()) build_menu_links(os, f);
  }
  // Field numbers start at 1, and entry begins at the first one.
  os.current = 1;
  last_key_ = 0;
}

// Picks the top-left corner so that the window fits, trying below or right of the reference point
// first, then above or left of it, and centring when neither has room. The corner is stored in the
// OpenScreen, and the inclusive edges are returned.
ScreenEngine::WindowArea ScreenEngine::place_window(OpenScreen& s) const {
  const Screen& screen = *s.screen;
  const bool full = screen.height == 0;
  const int h = full ? 25 : std::min<int>(screen.height, 25);
  const int w = screen.width == 0 ? 80 : std::min<int>(screen.width, 80);
  if (full) {
    s.top = 1;
    s.left = 1;
  } else {
    // Reference row R, column C and offset D: the declared place, else the last output
    // area (beside it).
    const int r = screen.row ? *screen.row - 1 : last_area_.row;
    const int c = clamp(screen.column ? *screen.column : last_area_.column, 1, 80);
    const int d = screen.column ? 0 : last_area_.width;
    // With height 12, declared row 20 gives r = 19: only 6 rows are left below, so top becomes 19
    // - 12 = 7 and the window covers rows 7 to 18. With height 20 and row 10 neither side has
    // room, and it is centred at top 3.
    if (25 - r >= h) {
      s.top = r + 1;
    } else if (r - 1 < h) {
      s.top = (25 - h) / 2 + 1;
    } else {
      s.top = r - h;
    }
    // With width 42 at declared column 60 only 21 columns remain, so the window extends leftwards
    // instead: left is 60 - 42 + 1 = 19 and its right edge is column 60.
    if (81 - c - d >= w) {
      s.left = c + d;
    } else if (c < w) {
      s.left = (80 - w) / 2 + 1;
    } else {
      s.left = c - w + 1;
    }
  }
  return WindowArea{s.top, s.left, std::min(25, s.top + h - 1), std::min(80, s.left + w - 1)};
}

void ScreenEngine::set_screen_attribute(OpenScreen& s) {
  const Screen& screen = *s.screen;
  std::uint8_t attr = (screen.flags & kScreenUseCurrentAttr) ? current_attr_ : screen.colour;
  // The mask 0x0E keeps blink, reverse and bright, whose bits are the same for screens and
  // elements, so one function serves both.
  attr = apply_attribute_flags(attr, screen.flags & 0x0E);
  // The override is taken after the flags, so the screen's flags have no effect while it is
  // active. Elements differ here, see element_attr.
  if (override_) attr = override_attr_;
  attr = map_attr(attr);
  s.attr = attr;
  // The window's colour becomes the current one for later drawing. The border is kept with the
  // screen so that close_top can bring it back when a screen above closes.
  current_attr_ = attr;
  s.border = screen.border;
  apply_border(screen.border);
}

// Copies the cells row by row into a 0-based rectangle, together with the cursor's place and
// shape. close_top reads the cells back in the same order.
ScreenEngine::SavedRect ScreenEngine::save_under(const WindowArea& area) const {
  SavedRect rect;
  rect.top = area.top - 1;
  rect.left = area.left - 1;
  rect.height = area.bottom - area.top + 1;
  rect.width = area.right - area.left + 1;
  rect.cursor_row = console_.cursor_row();
  rect.cursor_col = console_.cursor_col();
  rect.shape_start = console_.cursor_shape_start();
  rect.shape_end = console_.cursor_shape_end();
  for (int r = 0; r < rect.height; ++r) {
    for (int c = 0; c < rect.width; ++c)
      rect.cells.push_back(console_.at(rect.top + r, rect.left + c));
  }
  return rect;
}

ScreenEngine::AttributeMap ScreenEngine::clear_window(const Screen& screen, const WindowArea& area,
                                                      std::uint8_t attr) {
  AttributeMap map;
  // The map covers the whole display, because colour areas and elements may reach beyond the
  // window. It starts out as the screen's colour everywhere.
  for (auto& row : map) row.fill(attr);
  for (int r = area.top; r <= area.bottom; ++r) {
    for (int c = area.left; c <= area.right; ++c) {
      Cell& cell = console_.at(r - 1, c - 1);
      // There are three cases: a normal screen is blanked, one drawn over the display with the
      // current attribute keeps the colours below it and records them in the map, and any other
      // one drawn over the display keeps the characters but is recoloured.
      if (!(screen.flags & kScreenNoClear)) {
        cell = Cell{' ', attr};
      } else if (screen.flags & kScreenUseCurrentAttr) {
        map[r - 1][c - 1] = cell.attr;  // the window keeps the colours under it
      } else {
        cell.attr = attr;
      }
    }
  }
  return map;
}

void ScreenEngine::draw_colour_area(const Element& e, const WindowArea& area,
                                    const Console::Cells* snapshot, AttributeMap& map) {
  // The area is placed relative to the window but clipped to the display, so it may extend past
  // the window's edges, for instance as a shadow.
  const int r0 = area.top + e.row - 1, c0 = area.left + e.col - 1;
  const std::uint8_t declared = element_attr(e.colour, 0);
  for (int r = std::max(r0, 1); r < r0 + e.height && r <= 25; ++r) {
    for (int c = std::max(c0, 1); c < c0 + e.width && c <= 80; ++c) {
      Cell cell{' ', console_.at(r - 1, c - 1).attr};
      // A copied cell brings back the character and colour from before the window was cleared.
      // Unless the area is transparent, the next step then replaces the colour.
      if ((e.flags & kElementCopyBackground) && snapshot) cell = (*snapshot)[r - 1][c - 1];
      if (!(e.flags & kElementTransparent)) cell.attr = declared;
      // The map has to follow what is drawn, since transparent elements lying on this area read
      // their colour from it.
      map[r - 1][c - 1] = cell.attr;
      console_.at(r - 1, c - 1) = cell;
    }
  }
}

ScreenEngine::FieldState ScreenEngine::field_of(const Screen& screen, std::size_t i) {
  const auto& els = screen.elements;
  FieldState f;
  f.element = static_cast<int>(i);
  if (els[i].kind != ElementKind::kMenuField) return f;
  // The entries are the elements that follow the menu; repeats among them count.
  int taken = 0;
  // The count includes repeat elements, though they yield no entry: entries = 3 followed by a
  // repeat and two menu entries gives two MenuEntry items. Any other kind ends the list early.
  for (std::size_t j = i + 1; taken < els[i].entries && j < els.size(); ++j, ++taken) {
    const ElementKind k = els[j].kind;
    if (k == ElementKind::kRepeat) continue;
    if (k != ElementKind::kMenuEntry && k != ElementKind::kPicturedMenuEntry) break;
    f.entries.push_back(MenuEntry{static_cast<int>(j)});
  }
  return f;
}

void ScreenEngine::set_element_attributes(OpenScreen& s, const WindowArea& area,
                                          const AttributeMap& map) {
  const auto& els = s.screen->elements;
  // Both lists are indexed by element number, so they need a slot for each element, including
  // kinds that get no colour of their own.
  s.normal.assign(els.size(), s.attr);
  s.highlight.assign(els.size(), s.attr);
  for (std::size_t i = 0; i < els.size(); ++i) {
    const Element& e = els[i];
    if (e.kind == ElementKind::kRepeat) continue;
    std::uint8_t normal;
    if (e.flags & kElementTransparent) {
      // A transparent element takes one colour for its whole length, from the cell under its first
      // character. The clamp keeps the map index valid for elements placed off the display.
      const int r = clamp(area.top + e.row - 1, 1, 25), c = clamp(area.left + e.col - 1, 1, 80);
      normal = map_attr(apply_attribute_flags(map[r - 1][c - 1], e.flags));
    } else {
      normal = element_attr(e.colour, e.flags);
    }
    s.normal[i] = normal;
    if (e.kind != ElementKind::kText && e.kind != ElementKind::kPicturedDisplay &&
        e.kind != ElementKind::kColourArea) {
      s.highlight[i] = map_attr(highlight_attr(e, normal));
    }
  }
}

// An override decides first, then the element's reverse flag, then its declared highlight colour.
std::uint8_t ScreenEngine::highlight_attr(const Element& e, std::uint8_t normal) const {
  std::uint8_t hi;
  if (override_) {
    hi = reverse_highlight(override_attr_);
  } else if (e.flags & kElementReverseHighlight) {
    hi = reverse_highlight(normal);
  } else {
    hi = e.highlight;
  }
  // This matters under an override, where the reversed override colour may equal a normal colour
  // already altered by the element's flags. Without the second reversal the highlighted field
  // would look like the others.
  if ((e.flags & kElementReverseHighlight) && hi == normal) hi = reverse_highlight(normal);
  return hi;
}

void ScreenEngine::draw_elements(const OpenScreen& s) {
  const auto& els = s.screen->elements;
  for (std::size_t i = 0; i < els.size(); ++i) {
    const Element& e = els[i];
    const bool drawn_kind = e.kind == ElementKind::kText || e.kind == ElementKind::kMenuEntry ||
                            e.kind == ElementKind::kPicturedDisplay ||
                            e.kind == ElementKind::kPicturedMenuEntry;
    // Fields with a picture get their area coloured here. Position-only fields, key fields and
    // point lists are left alone, as their place is drawn by other elements or during entry.
    const bool field_area =
        (e.kind == ElementKind::kEntryField || e.kind == ElementKind::kMenuField ||
         e.kind == ElementKind::kPlainField) &&
        e.picture != nullptr;
    if (!drawn_kind && !field_area) continue;
    const Element* rep = repeat_of(s, e);
    // A repeat with zero rows or columns still draws one instance.
    const int instances = rep ? std::max(1, rep->rows * rep->cols) : 1;
    const std::string text = e.has_text() ? expand_text(e) : std::string();
    const int length = element_length(s, e);
    for (int n = 1; n <= instances; ++n) {
      const auto [r, c] = position(s, e, n);
      if (e.has_text()) {
        write_run(r, c, text, s.normal[i], true);
      } else {
        // An element without text of its own just gets its colour. The characters come later, for
        // example through assign_display.
        paint(r, c, length, s.normal[i]);
      }
    }
  }
}

void ScreenEngine::close_top() {
  if (stack_.empty()) return;
  // The screen leaves the stack first, so that top() below already means the one underneath, while
  // s keeps the saved cells alive until they are restored.
  std::unique_ptr<OpenScreen> s = std::move(stack_.back());
  stack_.pop_back();
  if (s->saved) {
    const SavedRect& rect = *s->saved;
    std::size_t k = 0;
    for (int r = 0; r < rect.height; ++r) {
      for (int c = 0; c < rect.width; ++c)
        console_.at(rect.top + r, rect.left + c) = rect.cells[k++];
    }
    console_.set_cursor(rect.cursor_row, rect.cursor_col);
    console_.set_cursor_shape(rect.shape_start, rect.shape_end);
  }
  // The screen underneath gets its border and current colour back. With nothing underneath and
  // nothing saved, a full screen has closed, and the display is blanked instead.
  if (OpenScreen* below = top()) {
    apply_border(below->border);
    current_attr_ = below->attr;
  } else if (!s->saved) {
    for (auto& row : console_.cells()) row.fill(Cell{' ', current_attr_});
  }
}

// Screens are matched by address, so a copy of the declaration does not match. A screen that is
// not topmost stays open.
void ScreenEngine::close_screen(const Screen& screen) {
  if (top() && top()->screen == &screen) close_top();
}

// Closes screens from the top down while their owner was called deeper than the given depth.
// Screens opened at that depth itself stay open.
void ScreenEngine::close_screens_above(int depth) {
  while (top() && top()->owner_depth > depth) close_top();
}

// --- Element positions -----------------------------------------------------------------------

const Element* ScreenEngine::repeat_of(const OpenScreen& s, const Element& e) const {
  // A repeat element carries its own id in the same member and would otherwise find itself. Null
  // means the element is not repeated, which is also the result for an id without a repeat.
  if (e.repeat == 0 || e.kind == ElementKind::kRepeat) return nullptr;
  for (const Element& r : s.screen->elements) {
    if (r.kind == ElementKind::kRepeat && r.repeat == e.repeat) return &r;
  }
  return nullptr;
}

int ScreenEngine::instance_of(const OpenScreen& s, const Element& e) const {
  const Element* rep = repeat_of(s, e);
  if (!rep) return 1;
  const int count = rep->rows * rep->cols;
  // Without an index variable, or with an index outside 1 to count, the first instance is used, so
  // the position stays inside the repeat.
  int i = rep->index.data ? value_to_long(rep->index) : 1;
  if (i < 1 || i > count) i = 1;
  return i;
}

std::pair<int, int> ScreenEngine::position(const OpenScreen& s, const Element& e,
                                           int instance) const {
  int r = s.top + e.row - 1, c = s.left + e.col - 1;
  if (const Element* rep = repeat_of(s, e)) {
    // Instances run down the rows first and then to the next column. With rows 5, row_step 1 and
    // col_step 20, instance 7 lies one row down and 20 columns right of the first. The lower bound
    // of 1 prevents a division by zero.
    const int rows = std::max<int>(1, rep->rows);
    r += ((instance - 1) % rows) * rep->row_step;
    c += ((instance - 1) / rows) * rep->col_step;
  }
  return {r, c};
}

std::pair<int, int> ScreenEngine::position(const OpenScreen& s, const Element& e) const {
  return position(s, e, instance_of(s, e));
}

int ScreenEngine::element_length(const OpenScreen& s, const Element& e) const {
  (void)s;
  switch (e.kind) {
    case ElementKind::kColourArea:
      return e.width;
    case ElementKind::kText:
    case ElementKind::kMenuEntry:
      // The length is that of the expanded text, as drawn, not of its coded bytes.
      return e.has_text() ? static_cast<int>(expand_text(e).size()) : e.length;
    case ElementKind::kPointList:
      return e.width;
    case ElementKind::kKeyField:
      return e.variable.data ? static_cast<int>(value_to_text(e.variable).size())
                             : static_cast<int>(e.text.size());
    default:
      break;
  }
  if (!e.picture) return e.length;
  int n = e.picture->length();
  // A string picture longer than its text variable is cut to the variable's size, so the field
  // never shows more than can be stored.
  if (e.picture->is_string() && e.variable.data && e.variable.is_text())
    n = std::min<int>(n, e.variable.size);
  return n;
}

int ScreenEngine::element_index(const OpenScreen& s, const Element* e) const {
  const auto& els = s.screen->elements;
  // Elements are identified by address within the declaration's vector. A copy of an element, or
  // one from another screen, gives -1.
  if (e == nullptr || els.empty() || e < els.data() || e >= els.data() + els.size()) return -1;
  return static_cast<int>(e - els.data());
}

// --- Drawing operations ------------------------------------------------------------------------

void ScreenEngine::show_text(std::optional<int> row, std::optional<int> col,
                             std::string_view value_text, const Picture* picture) {
  // A missing row or column repeats the start of the last output, not the place after its end.
  const int r = row ? clamp(*row, 1, 25) : last_area_.row;
  const int c = col ? clamp(*col, 1, 80) : last_area_.column;
  std::string text;
  if (picture && !picture->is_string()) {
    text = picture_format(value_text, *picture);
  } else {
    text = std::string(value_text);
    // A string picture fixes the length: shorter values are padded with blanks and longer ones
    // cut.
    if (picture) text.resize(static_cast<std::size_t>(picture->length()), ' ');
  }
  write_run(r, c, text,
            override_ ? std::optional<std::uint8_t>(map_attr(override_attr_)) : std::nullopt,
            false);
  // This is remembered as the reference for place_window, which puts a window without a declared
  // place below and beside this text.
  last_area_ = {r, c, static_cast<int>(text.size())};
}

void ScreenEngine::blank_area(std::optional<int> row, std::optional<int> col,
                              std::optional<int> height, std::optional<int> width) {
  const int r = row ? clamp(*row, 1, 25) : 1;
  const int c = col ? clamp(*col, 1, 80) : 1;
  // Missing sizes reach to the edge of the display: from row 20, 26 - 20 = 6 rows are blanked, 20
  // to 25. Sizes that are too large are clipped by write_run.
  const int h = height ? *height : 26 - r;
  const int w = width ? *width : 81 - c;
  const std::string blanks(static_cast<std::size_t>(std::max(0, std::min(w, 80))), ' ');
  const auto attr =
      override_ ? std::optional<std::uint8_t>(map_attr(override_attr_)) : std::nullopt;
  for (int i = 0; i < h; ++i) write_run(r + i, c, blanks, attr, false);
  last_area_ = {r, c, static_cast<int>(blanks.size())};
}

void ScreenEngine::paint_area(int row, int col, int height, int width) {
  row = clamp(row, 1, 25);
  col = clamp(col, 1, 80);
  for (int i = 0; i < height; ++i) paint(row + i, col, width, current_attr_);
}

void ScreenEngine::scroll_area(int row, int col, int height, int width, std::optional<int> count) {
  row = clamp(row, 1, 25);
  col = clamp(col, 1, 80);
  height = std::min(height, 26 - row);
  width = std::min(width, 81 - col);
  if (height <= 0 || width <= 0) return;
  int n = count.value_or(1);
  // A count of 0 or beyond 25 lines either way is treated as one line up. Positive counts scroll
  // up, negative ones down.
  if (n == 0 || n > 25 || n < -25) n = 1;
  const bool up = n > 0;
  const int k = std::abs(n);
  // Scrolling moves characters and leaves colours in place. Freed lines change colour just when an
  // override is active.
  const auto blank_line = [&](int r) {
    for (int c = col; c < col + width; ++c) {
      Cell& cell = console_.at(r - 1, c - 1);
      cell.ch = ' ';
      if (override_) cell.attr = map_attr(override_attr_);
    }
  };
  if (k >= height) {
    for (int r = row; r < row + height; ++r) blank_line(r);
    return;
  }
  if (up) {
    // Copying runs from the top when scrolling up and from the bottom when scrolling down, so no
    // line is overwritten before it has been read. For rows 10 to 14 and k = 2, rows 10 to 12 take
    // 12 to 14, and 13 and 14 are blanked.
    for (int r = row; r < row + height - k; ++r) {
      for (int c = col; c < col + width; ++c)
        console_.at(r - 1, c - 1).ch = console_.at(r - 1 + k, c - 1).ch;
    }
    for (int r = row + height - k; r < row + height; ++r) blank_line(r);
  } else {
    for (int r = row + height - 1; r >= row + k; --r) {
      for (int c = col; c < col + width; ++c)
        console_.at(r - 1, c - 1).ch = console_.at(r - 1 - k, c - 1).ch;
    }
    for (int r = row; r < row + k; ++r) blank_line(r);
  }
}

void ScreenEngine::read_text(int row, int col, const ValueRef& variable, const Picture& picture) {
  row = clamp(row, 1, 25);
  col = clamp(col, 1, 80);
  std::string text;
  // Reading stops at column 80, so the text may be shorter than the picture.
  for (int c = col; c < col + picture.length() && c <= 80; ++c) {
    text.push_back(static_cast<char>(console_.at(row - 1, c - 1).ch));
  }
  if (picture.is_string()) {
    assign_text(variable, text);
  } else {
    assign_text(variable, picture_deformat(text, &picture));
  }
}

// Writes like a terminal from the cursor on, in 0-based coordinates. A carriage return resets the
// column and a line feed moves down a row, so a new line at the left edge takes both.
void ScreenEngine::type_text(std::string_view text) {
  int r = console_.cursor_row(), c = console_.cursor_col();
  const auto newline = [&] {
    if (++r >= Console::kRows) {
      // Past the last row the whole display moves up, colours included, regardless of open
      // windows.
      for (int y = 0; y + 1 < Console::kRows; ++y) console_.cells()[y] = console_.cells()[y + 1];
      console_.cells()[Console::kRows - 1].fill(Cell{' ', 0x07});
      r = Console::kRows - 1;
    }
  };
  for (char ch : text) {
    switch (ch) {
      case '\r':
        c = 0;
        break;
      case '\n':
        newline();
        break;
      case '\b':
        if (c > 0) --c;
        break;
      case '\a':
        beep();
        break;
      default:
        console_.at(r, c).ch = static_cast<std::uint8_t>(ch);
        // Filling the last column wraps at once, so a text ending there leaves the cursor on the
        // next row.
        if (++c >= Console::kCols) {
          c = 0;
          newline();
        }
    }
  }
  console_.set_cursor(r, c);
}

void ScreenEngine::set_cursor(std::optional<int> row, std::optional<int> col) {
  // Leaving out either coordinate hides the cursor without moving it. Bit 0x20 of the start line
  // is the display hardware's cursor-off bit, so the shape itself survives.
  if (!row || !col) {
    console_.set_cursor_shape(static_cast<std::uint8_t>(console_.cursor_shape_start() | 0x20),
                              console_.cursor_shape_end());
    return;
  }
  console_.set_cursor(clamp(*row, 1, 25) - 1, clamp(*col, 1, 80) - 1);
  if (!console_.cursor_visible()) {
    console_.set_cursor_shape(static_cast<std::uint8_t>(console_.cursor_shape_start() & ~0x20),
                              console_.cursor_shape_end());
  }
}

void ScreenEngine::set_color(std::optional<int> foreground, std::optional<int> background,
                             std::optional<int> border) {
  // Without arguments the override and the program's border end, but the current colour stays and
  // the visible border does not change until a screen applies its own.
  if (!foreground && !background && !border) {
    override_ = false;
    program_border_.reset();
    return;
  }
  if (border) {
    program_border_ = static_cast<std::uint8_t>(*border & 0x0F);
    console_.set_border(*program_border_);
  }
  if (foreground || background) {
    const int fg = foreground.value_or(7);
    const int bg = background.value_or(0);
    // Foregrounds 16 to 31 mean the colour less 16, blinking. Foreground 30 on background 1 gives
    // 0x0E, 0x80 and 0x10, together 0x9E.
    const std::uint8_t attr =
        static_cast<std::uint8_t>((fg & 0x0F) | ((fg & 0x10) ? 0x80 : 0) | ((bg & 0x07) << 4));
    current_attr_ = attr;
    set_color_attr_ = attr;
    override_ = true;
    override_attr_ = attr;
  }
}

// Blinking is added to the current colour alone. The override colour and the one color_restore
// returns to are unchanged.
void ScreenEngine::color_blink() { current_attr_ |= 0x80; }
void ScreenEngine::color_restore() { current_attr_ = set_color_attr_; }

int ScreenEngine::row_of(const Element* element) const {
  const OpenScreen* s = top();
  // Without an open screen an element's place is the last output position.
  if (element == nullptr || !s) return last_area_.row;
  // An element that does not belong to the topmost screen has no place and yields 0. For a
  // repeated one the instance chosen by its index variable counts.
  if (element_index(*s, element) < 0) return 0;
  return position(*s, *element).first;
}

int ScreenEngine::col_of(const Element* element) const {
  const OpenScreen* s = top();
  // Without an open screen an element's place is the last output position.
  if (element == nullptr || !s) return last_area_.column;
  if (element_index(*s, element) < 0) return 0;
  return position(*s, *element).second;
}

int ScreenEngine::row_of(const Screen& screen) const {
  return top() && top()->screen == &screen ? top()->top : 0;
}
int ScreenEngine::col_of(const Screen& screen) const {
  return top() && top()->screen == &screen ? top()->left : 0;
}

int ScreenEngine::foreground_at(int row, int col) const {
  const std::uint8_t a = console_.at(clamp(row, 1, 25) - 1, clamp(col, 1, 80) - 1).attr;
  // Reverses the packing of set_color: 0x9E gives 14 + 16 = 30, and background_at gives 1 for it.
  return (a & 0x0F) | ((a & 0x80) ? 16 : 0);
}
int ScreenEngine::background_at(int row, int col) const {
  return (console_.at(clamp(row, 1, 25) - 1, clamp(col, 1, 80) - 1).attr >> 4) & 0x07;
}

int ScreenEngine::height_of(const Element& e) const {
  switch (e.kind) {
    case ElementKind::kText:
    case ElementKind::kPicturedDisplay:
      return 1;
    case ElementKind::kEntryField:
      // An entry field without a picture is just a position and takes up no row.
      return e.picture ? 1 : 0;
    case ElementKind::kPointList:
      return e.height;
    case ElementKind::kColourArea:
      return e.height;
    default:
      return 1;
  }
}

int ScreenEngine::screen_field_count() const {
  return top() ? static_cast<int>(top()->fields.size()) : 0;
}

// Shows a value in a pictured display or a text element without fixed text. Other kinds, and
// elements outside the topmost screen, are ignored. The value is padded or cut to the declared
// length, so an older longer value leaves no remains.
void ScreenEngine::assign_display(const Element& e, std::string_view value_text) {
  const OpenScreen* s = top();
  if (!s) return;
  const int i = element_index(*s, &e);
  if (i < 0) return;
  std::string text;
  if (e.kind == ElementKind::kPicturedDisplay && e.picture) {
    text =
        e.picture->is_string() ? std::string(value_text) : picture_format(value_text, *e.picture);
    text.resize(static_cast<std::size_t>(e.picture->length()), ' ');
  } else if (e.kind == ElementKind::kText && !e.has_text()) {
    text = std::string(value_text);
    text.resize(e.length, ' ');
  } else {
    return;
  }
  const auto [r, c] = position(*s, e);
  write_run(r, c, text, s->normal[static_cast<std::size_t>(i)], true);
}

std::string ScreenEngine::read_display(const Element& e) const {
  const int length =
      e.kind == ElementKind::kPicturedDisplay && e.picture ? e.picture->length() : e.length;
  const OpenScreen* s = top();
  // An element that is not on the topmost screen reads as blanks of its full length.
  if (!s || element_index(*s, &e) < 0) return std::string(static_cast<std::size_t>(length), ' ');
  const auto [r, c] = position(*s, e);
  std::string text;
  for (int k = 0; k < length; ++k) {
    const int cc = c + k;
    // Positions off the display are read as blanks, which keeps the text at full length for
    // picture_deformat.
    text.push_back(r >= 1 && r <= 25 && cc >= 1 && cc <= 80
                       ? static_cast<char>(console_.at(r - 1, cc - 1).ch)
                       : ' ');
  }
  if (e.kind == ElementKind::kPicturedDisplay && e.picture && !e.picture->is_string()) {
    return picture_deformat(text, e.picture);
  }
  return text;
}

}  // namespace tw
