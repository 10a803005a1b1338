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

// One menu field while it runs: the current entry and the movements over the entries.
struct ScreenEngine::MenuRun {
  // What a key did.
  enum class Step { kGoOn, kBeep, kChoose, kForwards, kBackwards };

  MenuRun(ScreenEngine& engine, OpenScreen& s, FieldState& f)
      : engine(engine),
        s(s),
        f(f),
        menu(s.screen->elements[static_cast<std::size_t>(f.element)]),
        n(static_cast<int>(f.entries.size())),
        wrap((menu.flags & kFieldWrap) != 0) {}

  const Element& entry_element(int k) const {
    return s.screen
        ->elements[static_cast<std::size_t>(f.entries[static_cast<std::size_t>(k)].element)];
  }
  bool hidden(int k) const { return engine.entry_hidden(s, f, k); }

  // The entry whose text equals the menu's variable, else the first, passing over hidden
  // entries; false when every entry is hidden.
  bool start() {
    cur = -1;
    if (menu.variable.data) {
      const std::string value = value_to_text(menu.variable);
      for (int k = 0; k < n && cur < 0; ++k) {
        if (trimmed_equal(expand_text(entry_element(k)), value)) cur = k;
      }
    }
    if (cur < 0) cur = 0;
    for (int t = 0; t < n && hidden(cur); ++t) cur = (cur + 1) % n;
    return !hidden(cur);
  }

  // The entry reached by following one kind of link, passing over hidden entries.
  int follow(int from, int MenuEntry::*link) const {
    int k = f.entries[static_cast<std::size_t>(from)].*link;
    for (int guard = 0; k >= 0 && hidden(k) && guard < n; ++guard)
      k = f.entries[static_cast<std::size_t>(k)].*link;
    return k >= 0 && !hidden(k) && k != from ? k : -1;
  }

  int next_in_order(int from, int step) const {
    for (int k = from + step; k >= 0 && k < n; k += step) {
      if (!hidden(k)) return k;
    }
    return -1;
  }

  // The row's end entry (the leftmost or rightmost visible entry on the current row).
  int row_end(int from, bool rightmost) const {
    const int row = engine.position(s, entry_element(from)).first;
    int best = from;
    for (int k = 0; k < n; ++k) {
      if (hidden(k)) continue;
      const auto [r, c] = engine.position(s, entry_element(k));
      const int bc = engine.position(s, entry_element(best)).second;
      if (r == row && (rightmost ? c > bc : c < bc)) best = k;
    }
    return best;
  }

  std::uint16_t hot_key_of(int k) const {
    const Element& e = entry_element(k);
    if (e.hot_key != 0) return e.hot_key;
    for (char ch : expand_text(e)) {
      if (ch != ' ' && ch != '\0') return static_cast<std::uint8_t>(ch);
    }
    return 0;
  }

  static bool same_key(std::uint16_t a, std::uint16_t b) {
    if (a < 256 && b < 256) return std::toupper(a) == std::toupper(b);
    return a == b;
  }

  Step press(std::uint16_t key) {
    switch (key) {
      case kKeyUp:
        return move_or(follow(cur, &MenuEntry::up), Step::kBackwards);
      case kKeyDown:
        return move_or(follow(cur, &MenuEntry::down), wrap ? Step::kChoose : Step::kForwards);
      case kKeyLeft:
        return move_or(follow(cur, &MenuEntry::left), row_end(cur, true));
      case kKeyRight:
        return move_or(follow(cur, &MenuEntry::right), row_end(cur, false));
      case kKeyTab:
        if (const int k = next_in_order(cur, 1); k >= 0 || !wrap)
          return move_or(k, Step::kForwards);
        return move_or(next_in_order(-1, 1), Step::kForwards);
      case kKeyShiftTab:
        if (const int k = next_in_order(cur, -1); k >= 0 || !wrap)
          return move_or(k, Step::kBackwards);
        return move_or(next_in_order(n, -1), Step::kBackwards);
      case kKeyHome:
        cur = next_in_order(-1, 1);
        return Step::kGoOn;
      case kKeyEnd:
        cur = next_in_order(n, -1);
        return Step::kGoOn;
      case kKeyEsc:
        return Step::kBackwards;
      case kKeyEnter:
        return Step::kChoose;
      default:
        return hot_key(key);
    }
  }

  // To entry k, or, when there is none, the given step.
  Step move_or(int k, Step otherwise) {
    if (k < 0) return otherwise;
    cur = k;
    return Step::kGoOn;
  }
  // To entry k, or, when there is none, to the fallback entry.
  Step move_or(int k, int fallback) {
    cur = k >= 0 ? k : fallback;
    return Step::kGoOn;
  }

  // The next entry with this hot key, wrapping round; chosen at once with flag 0x1000.
  Step hot_key(std::uint16_t key) {
    for (int t = 1; t <= n; ++t) {
      const int j = (cur + t) % n;
      if (hidden(j) || !same_key(hot_key_of(j), key)) continue;
      cur = j;
      return (menu.flags & kFieldCompleteWhenFull) ? Step::kChoose : Step::kGoOn;
    }
    return Step::kBeep;
  }

  ScreenEngine& engine;
  OpenScreen& s;
  FieldState& f;
  const Element& menu;
  const int n;
  const bool wrap;
  int cur = 0;
};

ScreenEngine::Leave ScreenEngine::run_menu(OpenScreen& s, FieldState& f) {
  if (f.entries.empty()) return Leave::kForwards;
  MenuRun run(*this, s, f);
  if (!run.start()) return Leave::kForwards;
  while (true) {
    switch (run.press(read_menu_key(run))) {
      case MenuRun::Step::kGoOn:
        break;
      case MenuRun::Step::kBeep:
        beep();
        break;
      case MenuRun::Step::kChoose:
        choose_menu_entry(run);
        return Leave::kForwards;
      case MenuRun::Step::kForwards:
        return Leave::kForwards;
      case MenuRun::Step::kBackwards:
        return Leave::kBackwards;
    }
  }
}

std::uint16_t ScreenEngine::read_menu_key(const MenuRun& run) {
  const std::size_t ei =
      static_cast<std::size_t>(run.f.entries[static_cast<std::size_t>(run.cur)].element);
  const Element& entry = run.s.screen->elements[ei];
  const auto [r, c] = position(run.s, entry);
  const int len = std::max(1, element_length(run.s, entry));
  paint(r, c, len, run.s.highlight[ei]);
  set_active_topic(entry.help_topic.empty() ? run.menu.help_topic : entry.help_topic);
  const std::uint16_t key = read_key();
  paint(r, c, len, run.s.normal[ei]);
  return key;
}

void ScreenEngine::choose_menu_entry(const MenuRun& run) {
  const std::string text = expand_text(run.entry_element(run.cur));
  if (!alert_completed_) {
    last_choice_ = run.cur + 1;
    if (run.menu.variable.data) assign_text(run.menu.variable, text);
  }
  run.f.screen_value = text;
  run.f.has_value = true;
}

}  // namespace tw
