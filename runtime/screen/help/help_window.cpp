/*
 * Shows help topics in a window over the running screen and moves among them until a key closes
 * help. help_set only records names; the next help_window loads the index and keeps it for later
 * calls, while the file is opened for each call and closed at its end. A topic goes from the file
 * through show and draw_topic to the console, then run_key_loop turns keys into link moves or
 * further calls of show. The screen saved on entry is put back before each new topic and at the
 * end. Window rows and columns count from 1.
 */
#include "runtime/screen/help/help_window.h"

#include <algorithm>

#include "runtime/core/key_codes.h"
#include "runtime/screen/help/help_file_format.h"
#include "runtime/screen/screen_attributes.h"

namespace tw {

namespace hf = help_format;

namespace {

constexpr std::size_t kMaxFileName = 78;
constexpr std::uint8_t kMessageAttr = 0x4F;  // bright white on red
constexpr int kMessageRow = 9;
constexpr int kMessageColumn = 20;
constexpr int kMessageHeight = 3;
constexpr int kMessageWidth = 40;
constexpr std::uint8_t kHiddenCursorStart = 0x20;
constexpr std::uint8_t kHelpCursorStart = 15;
constexpr std::uint8_t kHelpCursorEnd = 0;

bool on_screen(int row, int column) {
  return row >= 1 && row <= Console::kRows && column >= 1 && column <= Console::kCols;
}

// Takes each group of twelve codes to be consecutive from its F1 code. run_key_loop handles plain
// F1 before it gets here.
bool function_key(std::uint16_t key) {
  auto in = [key](std::uint16_t first) { return key >= first && key < first + 12; };
  return in(kKeyF1) || in(kKeyCtrlF1) || in(kKeyAltF1) || in(kKeyShiftF1);
}

// Format A flag bytes in the bit meanings of format B: bits 4-5 give bits 2-3, bit 3
// gives bit 0 and bit 6 gives bit 1.
std::uint8_t reduce_format_a_flag(std::uint8_t flag) {
  // For example, 0x58 has bits 3, 4 and 6 set and becomes 0x07: bit 4 gives 0x04, bit 3 gives 0x01
  // and bit 6 gives 0x02.
  return static_cast<std::uint8_t>(((flag >> 2) & 0x0C) | ((flag >> 3) & 0x01) |
                                   ((flag >> 5) & 0x02));
}

// Ties the resume call to the scope, so that it also runs on the early return in help_window.
struct SuspendedHooks {
  explicit SuspendedHooks(HelpHost& host) : host(host) { host.help_suspend_key_hooks(); }
  ~SuspendedHooks() { host.help_resume_key_hooks(); }
  HelpHost& host;
};

}  // namespace

std::uint8_t help_swap_colours(std::uint8_t attr) { return swap_colours(attr); }

// Rules combine, and the swap comes first so that the bright and blink bits are set on the swapped
// attribute. The bright rule alone turns 0x17 into 0x1F; with blink as well it becomes 0x9F.
std::uint8_t help_derive_attribute(std::uint8_t attr, std::uint8_t rule) {
  if (rule & hf::kRuleSwap) attr = help_swap_colours(attr);
  if (rule & hf::kRuleBright) attr |= 0x08;
  if (rule & hf::kRuleBlink) attr |= 0x80;
  return attr;
}

std::uint8_t help_black_and_white(std::uint8_t attr) { return black_and_white(attr); }

// Tries the right of a field fw wide at row r, column c, then its left, then the middle of the
// screen; the row is chosen separately as below, above or middle. On 80 columns, c = 30, fw = 10
// and w = 20 would end at column 59, so the window starts at 40. With c = 65 it would end at 94,
// so it starts at 45 and stops at 64, just before the field.
HelpPlacement place_help_window(int h, int w, int r, int c, int fw) {
  HelpPlacement at;
  if (c + fw + w - 1 <= Console::kCols) {
    at.column = c + fw;
  } else if (c - w < 1) {
    at.column = 41 - w / 2;
  } else {
    at.column = c - w;
  }
  if (r + h <= Console::kRows) {
    at.row = r + 1;
  } else if (r - h < 1) {
    // Fits neither below nor above: h = 20 gives row 3, and h = 25 gives row 1.
    at.row = 13 - h / 2;
  } else {
    at.row = r - h;
  }
  return at;
}

Help::Help(HelpHost& host, HelpSearchPlaces places) : host_(host), places_(std::move(places)) {
  default_.fill(' ');
  current_.fill(' ');
}

void Help::help_set(std::optional<std::string_view> file_name,
                    std::optional<std::string_view> topic) {
  if (file_name) {
    // The cut comes before the trimming, so spaces left at the end by the cut go too.
    std::string name(file_name->substr(0, std::min(file_name->size(), kMaxFileName)));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string bare = help_bare_name(name);
    // An empty name stays empty, which makes help_window report that help is not available.
    if (!name.empty() && bare.find('.') == std::string::npos) name += ".HLP";
    file_name_ = name;
    // Forces the next help_window to load the new file's index. The link numbers remembered in the
    // old index entries go with it.
    loaded_ = false;
    index_ = HelpIndex();
  }
  if (topic) {
    default_ = make_help_topic_name(*topic);
    current_ = default_;
  }
}

void Help::set_current_topic(std::string_view field_topic, std::string_view screen_topic) {
  HelpTopicName field = make_help_topic_name(field_topic);
  HelpTopicName screen = make_help_topic_name(screen_topic);
  // A blank name falls through to the next choice, ending at the default from help_set.
  current_ = !help_topic_blank(field) ? field : !help_topic_blank(screen) ? screen : default_;
}

std::uint16_t Help::help_key_filter(std::uint16_t key) {
  // A return of 0 means the key was used up; other keys, and F1 with a blank topic, go back
  // unchanged.
  if ((key != kKeyF1 && key != kKeyShiftF1) || help_topic_blank(current_)) return key;
  HelpArea area = host_.help_output_area();
  help_window(std::string_view(current_.data(), current_.size()), area.width, area.column,
              area.row);
  return 0;
}

void Help::help_window(std::string_view topic, int width, int column, int row) {
  SuspendedHooks hooks(host_);
  entry_topic_ = make_help_topic_name(topic);
  if (entry_topic_ == make_help_topic_name("RETURN")) return;
  area_ = HelpArea{row, column, width};

  Console& console = host_.help_console();
  // Must be taken before anything is drawn: draw_topic reads what lies under the window from this
  // copy, and restore_screen writes it back.
  saved_cells_ = console.cells();
  saved_cursor_row_ = console.cursor_row();
  saved_cursor_col_ = console.cursor_col();
  saved_shape_start_ = console.cursor_shape_start();
  saved_shape_end_ = console.cursor_shape_end();

  std::optional<std::string_view> message;
  // A failed load leaves loaded_ false, so the next call tries again. Once the index is loaded,
  // only the file is reopened, and a failure there gives the other message.
  if (!loaded_) {
    file_ = file_name_.empty() ? nullptr : open_help_file(host_.help_drives(), file_name_, places_);
    if (file_ && index_.load(*file_)) {
      loaded_ = true;
    } else {
      file_.reset();
      message = kHelpNotAvailable;
    }
  } else {
    file_ = open_help_file(host_.help_drives(), file_name_, places_);
    if (!file_) message = kHelpFileNotFound;
  }

  history_.clear();
  Shown shown = Shown::kMessage;
  if (message) {
    show_message(*message);
  } else {
    shown = show(entry_topic_);
  }
  // A message also waits for a key. With no file open there are no links, no continuation and no
  // history, so no key can reach show with a null file_.
  if (shown != Shown::kLeave) run_key_loop();

  restore_screen();
  console.flush();
  history_.clear();
  links_.clear();
  neighbours_.clear();
  continuation_.reset();
  // Points into index_, which a later help_set replaces, so it is not kept beyond this call.
  shown_entry_ = nullptr;
  file_.reset();
}

void Help::restore_screen() {
  Console& console = host_.help_console();
  console.cells() = saved_cells_;
  console.set_cursor(saved_cursor_row_, saved_cursor_col_);
  console.set_cursor_shape(saved_shape_start_, saved_shape_end_);
}

Help::Shown Help::show(const HelpTopicName& name) {
  links_.clear();
  neighbours_.clear();
  continuation_.reset();
  shown_entry_ = nullptr;
  shown_ = name;
  current_link_ = 0;

  HelpIndexEntry* entry = index_.find(name);
  if (entry == nullptr) {
    // The index is searched first, so a file that has its own topic of this name shows it when a
    // link leads there; only a missing one ends help.
    if (name == make_help_topic_name("RETURN")) return Shown::kLeave;
    show_message(kHelpTopicNotFound);
    return Shown::kMessage;
  }
  std::optional<HelpTopic> topic = read_help_topic(*file_, index_.format(), entry->record_offset);
  if (!topic) {
    show_message(kHelpTopicNotFound);
    return Shown::kMessage;
  }
  shown_entry_ = entry;
  draw_topic(*topic);

  continuation_ = topic->continuation;
  if (!topic->links.empty()) {
    bool mono = host_.help_black_and_white();
    const Console& console = host_.help_console();
    std::vector<HelpLinkPlace> places;
    for (const HelpLink& link : topic->links) {
      ScreenLink s;
      s.row = top_ + link.row;
      s.column = left_ + link.column;
      s.length = link.length;
      s.letter = link.letter;
      s.target = link.target;
      // Read back after draw_topic, so this is the attribute really on screen, including one
      // derived from what lies beneath. A link starting off the screen takes 0x07.
      s.normal = on_screen(s.row, s.column) ? console.at(s.row - 1, s.column - 1).attr : 0x07;
      if (link.rule & hf::kRuleStored) {
        s.highlight = mono ? help_black_and_white(link.highlight) : link.highlight;
      } else {
        s.highlight = help_derive_attribute(s.normal, link.rule);
      }
      // A highlight equal to the normal attribute would not mark the current link, so the swapped
      // colours are used instead.
      if (s.highlight == s.normal) s.highlight = help_swap_colours(s.normal);
      links_.push_back(s);
      places.push_back(HelpLinkPlace{s.row, s.column, s.length});
    }
    neighbours_ = help_link_neighbours(places);
    // last_link counts from 1, so 3 selects index 2. Zero or a number beyond the links leaves the
    // first link current. This is how PgUp comes back to the link that was followed.
    if (entry->last_link >= 1 && entry->last_link <= links_.size()) {
      current_link_ = entry->last_link - 1;
    }
  }
  return Shown::kTopic;
}

void Help::draw_topic(const HelpTopic& topic) {
  height_ = topic.height;
  width_ = topic.width;
  if (topic.fixed) {
    top_ = topic.row;
    left_ = topic.column;
  } else {
    HelpPlacement at =
        place_help_window(topic.height, topic.width, area_.row, area_.column, area_.width);
    top_ = at.row;
    left_ = at.column;
  }
  bool mono = host_.help_black_and_white();
  bool format_b = index_.format() == HelpFormat::kB;
  Console& console = host_.help_console();
  for (int i = 0; i < height_; ++i) {
    for (int j = 0; j < width_; ++j) {
      int row = top_ + i;
      int column = left_ + j;
      if (!on_screen(row, column)) continue;  // clipped
      const HelpCell& cell = topic.cells[static_cast<std::size_t>(i) * width_ + j];
      // Taken from the screen saved on entry, not from the console, so an earlier topic or a
      // message never shows through.
      const Cell& under = saved_cells_[row - 1][column - 1];
      Cell out{cell.ch, cell.attr};
      bool derived = false;
      if (format_b) {
        if ((cell.flag & hf::kFlagShowThrough) && cell.ch == ' ') out.ch = under.ch;
        // Of the masked bits, show-through must be the only one set for the attribute to come from
        // beneath; otherwise the cell keeps its own.
        if ((cell.flag & hf::kFlagDeriveMask) == hf::kFlagShowThrough) {
          out.attr = help_derive_attribute(under.attr, cell.flag);
          derived = true;
        }
      }
      // Derived attributes skip this conversion. For the rest, the swap is made on the colour
      // attribute before it is reduced to black and white.
      if (mono && !derived) {
        std::uint8_t flag = format_b ? cell.flag : reduce_format_a_flag(cell.flag);
        out.attr =
            help_black_and_white(flag & hf::kRuleSwap ? help_swap_colours(out.attr) : out.attr);
      }
      console.at(row - 1, column - 1) = out;
    }
  }
  // The window may start off the screen, so the cursor is held to the nearest screen position.
  console.set_cursor(std::clamp(top_, 1, Console::kRows) - 1,
                     std::clamp(left_, 1, Console::kCols) - 1);
  console.set_cursor_shape(kHelpCursorStart, kHelpCursorEnd);
}

// Clearing the links and the continuation makes Enter and PgDn close help from a message, while
// PgUp can still go back if there is history.
void Help::show_message(std::string_view message) {
  links_.clear();
  neighbours_.clear();
  continuation_.reset();
  shown_entry_ = nullptr;
  std::uint8_t attr =
      host_.help_black_and_white() ? help_black_and_white(kMessageAttr) : kMessageAttr;
  Console& console = host_.help_console();
  auto put = [&](int row, int column, std::uint8_t ch) {
    console.at(row - 1, column - 1) = Cell{ch, attr};
  };
  int bottom = kMessageRow + kMessageHeight - 1;
  int right = kMessageColumn + kMessageWidth - 1;
  for (int row = kMessageRow; row <= bottom; ++row) {
    for (int column = kMessageColumn; column <= right; ++column) {
      std::uint8_t ch = ' ';
      bool top_or_bottom = row == kMessageRow || row == bottom;
      bool side = column == kMessageColumn || column == right;
      if (top_or_bottom && side) {
        ch = row == kMessageRow ? (column == kMessageColumn ? 201 : 187)
                                : (column == kMessageColumn ? 200 : 188);
      } else if (top_or_bottom) {
        ch = 205;
      } else if (side) {
        ch = 186;
      }
      put(row, column, ch);
    }
  }
  std::string_view text =
      message.substr(0, std::min<std::size_t>(message.size(), kMessageWidth - 2));
  // Centres the text: 20 characters start at column 30, and the longest, 38, start at 21, just
  // inside the frame.
  int column = kMessageColumn + (kMessageWidth - static_cast<int>(text.size())) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    put(kMessageRow + 1, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
  }
  console.set_cursor_shape(kHiddenCursorStart, saved_shape_end_);
  console.flush();
  host_.help_beep();
}

// Changes attributes only, leaving the characters as drawn. Parts of a link outside the window or
// the screen are skipped, so a long link cannot colour the screen around the window.
void Help::paint_link(const ScreenLink& link, std::uint8_t attr) {
  Console& console = host_.help_console();
  for (int k = 0; k < link.length; ++k) {
    int row = link.row;
    int column = link.column + k;
    bool in_window =
        row >= top_ && row < top_ + height_ && column >= left_ && column < left_ + width_;
    if (in_window && on_screen(row, column)) console.at(row - 1, column - 1).attr = attr;
  }
}

// Leaves the topic shown by a link: remembers it on the history and the link in its
// index entry, then shows the target. Returns false when help is to end.
bool Help::follow(const HelpTopicName& target, std::uint8_t link_number) {
  // When the history is full the oldest topic is dropped, which limits how far PgUp can go back.
  if (history_.size() >= kMaxHistory) history_.pop_front();
  history_.push_back(shown_);
  if (shown_entry_ != nullptr) shown_entry_->last_link = link_number;
  // The next window may be smaller or elsewhere, so the old one has to be removed before the
  // target is drawn.
  restore_screen();
  return show(target) != Shown::kLeave;
}

void Help::move_to_letter(std::uint16_t key) {
  char letter = static_cast<char>(key);
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  int count = static_cast<int>(links_.size());
  // Starts after the current link and tries the current one last, so repeated presses cycle
  // through links sharing a letter. With three links and index 2 current, the order is 0, 1, 2.
  for (int step = 1; step <= count; ++step) {
    int at = (current_link_ + step) % count;
    char hot = links_[at].letter;
    if (hot >= 'a' && hot <= 'z') hot = static_cast<char>(hot - 'a' + 'A');
    if (hot == letter) {
      current_link_ = at;
      return;
    }
  }
  host_.help_beep();
}

void Help::run_key_loop() {
  Console& console = host_.help_console();
  for (;;) {
    bool with_links = !links_.empty();
    if (with_links) paint_link(links_[current_link_], links_[current_link_].highlight);
    console.flush();
    std::uint16_t key = host_.help_read_key();
    // The highlight is taken off before the key is acted on, while current_link_ still names the
    // link that was painted.
    if (with_links) paint_link(links_[current_link_], links_[current_link_].normal);

    switch (key) {
      case kKeyEsc:
      case kKeyCtrlEsc:
      case ctrl_key('Q'):
        return;
      case kKeyEnter:
      case kKeyCtrlEnter:
      case kKeyPgDn:
        // A link comes before a continuation, and a topic with neither closes help.
        if (with_links) {
          const ScreenLink& link = links_[current_link_];
          if (!follow(link.target, static_cast<std::uint8_t>(current_link_ + 1))) return;
        } else if (continuation_) {
          if (!follow(continuation_->target, 1)) return;
        } else {
          return;
        }
        continue;
      case kKeyPgUp:
        // The topic being left is not remembered, so there is no way forward again except by its
        // link.
        if (!history_.empty()) {
          HelpTopicName back = history_.back();
          history_.pop_back();
          restore_screen();
          if (show(back) == Shown::kLeave) return;
        }
        continue;
      case kKeyF1:
        // An empty history means no topic has been followed, or PgUp has undone every step, so
        // there is nowhere to return to.
        if (history_.empty()) {
          host_.help_beep();
        } else {
          history_.clear();
          restore_screen();
          if (show(entry_topic_) == Shown::kLeave) return;
        }
        continue;
      default:
        break;
    }
    if (function_key(key)) {
      host_.help_beep();
      continue;
    }
    // Without links, the remaining keys are ignored silently; this also keeps count above zero for
    // the remainders below.
    if (!with_links) continue;

    int count = static_cast<int>(links_.size());
    switch (key) {
      case kKeyTab:
        current_link_ = (current_link_ + 1) % count;
        break;
      case kKeyShiftTab:
        // Adding count keeps the remainder from going negative: from 0 of 3 links it gives 2.
        current_link_ = (current_link_ + count - 1) % count;
        break;
      case kKeyHome:
        current_link_ = 0;
        break;
      case kKeyEnd:
        current_link_ = count - 1;
        break;
      case kKeyUp:
        current_link_ = help_link_move(neighbours_, current_link_, HelpDirection::kUp);
        break;
      case kKeyDown:
        current_link_ = help_link_move(neighbours_, current_link_, HelpDirection::kDown);
        break;
      case kKeyLeft:
        current_link_ = help_link_move(neighbours_, current_link_, HelpDirection::kLeft);
        break;
      case kKeyRight:
        current_link_ = help_link_move(neighbours_, current_link_, HelpDirection::kRight);
        break;
      default:
        if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
          move_to_letter(key);
        } else {
          host_.help_beep();
        }
        break;
    }
  }
}

}  // namespace tw
