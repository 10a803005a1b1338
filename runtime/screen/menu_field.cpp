// Menu fields: a highlight moved over the menu entries that follow the menu element,
// by the neighbour links built when the screen opened, by order and by hot keys.

#include <cctype>

#include "runtime/core/key_codes.h"
#include "runtime/screen/menu_links.h"
#include "runtime/screen/screen_engine.h"

namespace tw {

void ScreenEngine::build_menu_links(OpenScreen& s, FieldState& f) {
  std::vector<MenuEntryPlace> places;
  for (const MenuEntry& m : f.entries) {
    const Element& e = s.screen->elements[static_cast<std::size_t>(m.element)];
    const auto [r, c] = position(s, e);
    places.push_back(MenuEntryPlace{r, c, std::max(1, element_length(s, e))});
  }
  const Element& menu = s.screen->elements[static_cast<std::size_t>(f.element)];
  const std::vector<MenuLinks> links = tw::build_menu_links(places, (menu.flags & kFieldWrap) != 0);
  for (std::size_t k = 0; k < links.size(); ++k) {
    f.entries[k].up = links[k].up;
    f.entries[k].down = links[k].down;
    f.entries[k].left = links[k].left;
    f.entries[k].right = links[k].right;
  }
}

bool ScreenEngine::entry_hidden(const OpenScreen& s, const FieldState& f, int entry) const {
  const Element& e =
      s.screen
          ->elements[static_cast<std::size_t>(f.entries[static_cast<std::size_t>(entry)].element)];
  const auto [r, c] = position(s, e);
  return area_blank(r, c, 1, std::max(1, element_length(s, e)));
}

ScreenEngine::Leave ScreenEngine::run_menu(OpenScreen& s, FieldState& f) {
  const Element& menu = s.screen->elements[static_cast<std::size_t>(f.element)];
  const int n = static_cast<int>(f.entries.size());
  if (n == 0) return Leave::kForwards;
  const bool wrap = (menu.flags & kFieldWrap) != 0;
  const auto entry_element = [&](int k) -> const Element& {
    return s.screen
        ->elements[static_cast<std::size_t>(f.entries[static_cast<std::size_t>(k)].element)];
  };
  const auto hidden = [&](int k) { return entry_hidden(s, f, k); };

  int cur = -1;
  if (menu.variable.data) {
    const std::string value = value_to_text(menu.variable);
    for (int k = 0; k < n && cur < 0; ++k) {
      if (trimmed_equal(expand_text(entry_element(k)), value)) cur = k;
    }
  }
  if (cur < 0) cur = 0;
  for (int t = 0; t < n && hidden(cur); ++t) cur = (cur + 1) % n;
  if (hidden(cur)) return Leave::kForwards;

  // The entry reached by following one kind of link, passing over hidden entries.
  const auto follow = [&](int from, int MenuEntry::*link) {
    int k = f.entries[static_cast<std::size_t>(from)].*link;
    for (int guard = 0; k >= 0 && hidden(k) && guard < n; ++guard)
      k = f.entries[static_cast<std::size_t>(k)].*link;
    return k >= 0 && !hidden(k) && k != from ? k : -1;
  };
  const auto next_in_order = [&](int from, int step) {
    for (int k = from + step; k >= 0 && k < n; k += step) {
      if (!hidden(k)) return k;
    }
    return -1;
  };
  // The row's end entry (the leftmost or rightmost visible entry on the current row).
  const auto row_end = [&](int from, bool rightmost) {
    const auto [row, col] = position(s, entry_element(from));
    (void)col;
    int best = from;
    for (int k = 0; k < n; ++k) {
      if (hidden(k)) continue;
      const auto [r, c] = position(s, entry_element(k));
      const int bc = position(s, entry_element(best)).second;
      if (r == row && (rightmost ? c > bc : c < bc)) best = k;
    }
    return best;
  };
  const auto hot_key_of = [&](int k) -> std::uint16_t {
    const Element& e = entry_element(k);
    if (e.hot_key != 0) return e.hot_key;
    for (char ch : expand_text(e)) {
      if (ch != ' ' && ch != '\0') return static_cast<std::uint8_t>(ch);
    }
    return 0;
  };
  const auto same_key = [](std::uint16_t a, std::uint16_t b) {
    if (a < 256 && b < 256) return std::toupper(a) == std::toupper(b);
    return a == b;
  };

  while (true) {
    const std::size_t ei =
        static_cast<std::size_t>(f.entries[static_cast<std::size_t>(cur)].element);
    const Element& entry = s.screen->elements[ei];
    const auto [r, c] = position(s, entry);
    const int len = std::max(1, element_length(s, entry));
    paint(r, c, len, s.highlight[ei]);
    set_active_topic(entry.help_topic.empty() ? menu.help_topic : entry.help_topic);
    const std::uint16_t key = read_key();
    paint(r, c, len, s.normal[ei]);

    bool choose = false;
    int k = -1;
    switch (key) {
      case kKeyUp:
        k = follow(cur, &MenuEntry::up);
        if (k < 0) return Leave::kBackwards;
        cur = k;
        break;
      case kKeyDown:
        k = follow(cur, &MenuEntry::down);
        if (k < 0) {
          if (!wrap) return Leave::kForwards;
          choose = true;
        } else {
          cur = k;
        }
        break;
      case kKeyLeft:
        k = follow(cur, &MenuEntry::left);
        cur = k >= 0 ? k : row_end(cur, true);
        break;
      case kKeyRight:
        k = follow(cur, &MenuEntry::right);
        cur = k >= 0 ? k : row_end(cur, false);
        break;
      case kKeyTab:
        k = next_in_order(cur, 1);
        if (k < 0) {
          if (!wrap) return Leave::kForwards;
          k = next_in_order(-1, 1);
        }
        cur = k;
        break;
      case kKeyShiftTab:
        k = next_in_order(cur, -1);
        if (k < 0) {
          if (!wrap) return Leave::kBackwards;
          k = next_in_order(n, -1);
        }
        cur = k;
        break;
      case kKeyHome:
        cur = next_in_order(-1, 1);
        break;
      case kKeyEnd:
        cur = next_in_order(n, -1);
        break;
      case kKeyEsc:
        return Leave::kBackwards;
      case kKeyEnter:
        choose = true;
        break;
      default: {
        int found = -1;
        for (int t = 1; t <= n && found < 0; ++t) {
          const int j = (cur + t) % n;
          if (!hidden(j) && same_key(hot_key_of(j), key)) found = j;
        }
        if (found < 0) {
          beep();
        } else {
          cur = found;
          if (menu.flags & kFieldCompleteWhenFull) choose = true;
        }
      }
    }
    if (choose) {
      const std::string text = expand_text(entry_element(cur));
      if (!alert_completed_) {
        last_choice_ = cur + 1;
        if (menu.variable.data) assign_text(menu.variable, text);
      }
      f.screen_value = text;
      f.has_value = true;
      return Leave::kForwards;
    }
  }
}

}  // namespace tw
