/*
 * Parses the markup of one help topic and lays it out as a finished window. Header lines before
 * '---' set the name, size, place and colours; the lines after it become rows of PC characters
 * with their attributes already chosen, plus a list of links. Once the whole text is read, Parser
 * works out or checks the window size, and build draws frame, title, shadow and text into the
 * topic's cells. check_help_topics runs later over a set of topics, since links can be resolved
 * only when their names are known.
 */
#include "tools/help_compiler/help_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>

#include "platform/cp437.h"
#include "runtime/screen/help/help_file_format.h"

namespace tw {

namespace hf = help_format;

namespace {

constexpr std::uint8_t kShadowAttr = 0x08;  // dark grey on black

struct Colours {
  std::uint8_t text = 0x30;   // black on cyan
  std::uint8_t frame = 0x3F;  // bright white on cyan
  std::uint8_t title = 0x3F;
  std::uint8_t link = 0x31;  // blue on cyan
  std::uint8_t key = 0x70;   // black on light grey
  std::uint8_t emph = 0x3F;
  std::uint8_t link_highlight = 0x1F;  // bright white on blue
  std::uint8_t link_rule = hf::kRuleStored;
};

// One cell of the text, already a PC character code with its final attribute. That works because
// the header, and with it the colours, ends before the first text line.
struct BodyCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0;
};

// Row and column count from 0 within the text, and the length is in cells, not in source bytes.
// build adds the offsets for the frame and the blank column.
struct BodyLink {
  int row = 0;
  int column = 0;
  int length = 0;
  char letter = ' ';
  std::string target;
};

// Removes '\r' as well, so header lines and the '---' line also work with CRLF line ends.
std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Decodes one UTF-8 character at s[i]; advances i. Invalid bytes give U+FFFD.
char32_t next_utf8(std::string_view s, std::size_t* i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t b = byte(*i);
  int extra = b < 0x80             ? 0
              : (b & 0xE0) == 0xC0 ? 1
              : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3
                                   : -1;
  // A bad lead byte, or a sequence cut off by the end of the text, uses up one byte, so a caller's
  // loop still moves on.
  if (extra < 0 || *i + extra >= s.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
  // three more bytes. For C2 BD, C2 leaves 2, and 2 << 6 | 0x3D gives 0xBD, the one-half sign.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    std::uint8_t cont = byte(*i + k);
    // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
    // possible start.
    if ((cont & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    c = c << 6 | (cont & 0x3F);
  }
  *i += extra + 1;
  return c;
}

// The PC character for a character of the source: the arrows of the low range, else
// the upper half of the PC character set.
std::optional<std::uint8_t> pc_character(char32_t c) {
  switch (c) {
    case U'\u2191':
      return 0x18;  // up arrow
    case U'\u2193':
      return 0x19;  // down arrow
    case U'\u2192':
      return 0x1A;  // right arrow
    case U'\u2190':
      return 0x1B;  // left arrow
    default:
      return cp437_from_unicode(c);
  }
}

// Takes one or two digits in either case: "1F" goes from 1 to 0x10 to 0x1F, and "7" gives 0x07.
// *out is left alone on failure.
bool parse_hex(const std::string& s, std::uint8_t* out) {
  if (s.empty() || s.size() > 2) return false;
  unsigned value = 0;
  for (char c : s) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value |= c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value |= c - 'A' + 10;
    } else {
      return false;
    }
  }
  *out = static_cast<std::uint8_t>(value);
  return true;
}

// Splits at the first separator, so "3, 5" gives 3 and 5. stoi throws on a missing or oversized
// number, and the used counts refuse trailing characters as in "3a". Signs are accepted, so
// callers must check the range; *a may be set even when the result is false.
bool parse_two_numbers(const std::string& s, char sep, int* a, int* b) {
  std::size_t cut = s.find(sep);
  if (cut == std::string::npos) return false;
  try {
    std::size_t used = 0;
    std::string first = trim(s.substr(0, cut));
    std::string second = trim(s.substr(cut + 1));
    *a = std::stoi(first, &used);
    if (used != first.size()) return false;
    *b = std::stoi(second, &used);
    return used == second.size();
  } catch (...) {
    return false;
  }
}

// Expects a name already in upper case; lower-case letters are refused.
bool valid_topic(const std::string& name) {
  if (name.empty() || name.size() > hf::kNameSize) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Holds the state of a single source. header_line and body_line gather settings, rows and links,
// parse drives them and checks the totals, and build runs last. Nothing is reset between runs, so
// each source needs a new Parser.
class Parser {
 public:
  bool parse(std::string_view text, CompiledHelpTopic* out, std::string* error);

 private:
  // Returns false so that a caller can report and leave in one statement. Errors found after the
  // last line are set by parse itself, without a line number.
  bool fail(std::string message) {
    std::ostringstream s;
    s << "line " << line_ << ": " << message;
    error_ = s.str();
    return false;
  }
  bool header_line(const std::string& line);
  bool body_line(std::string_view line, int row);
  void build(CompiledHelpTopic* out);

  int line_ = 0;
  std::string error_;
  std::string name_;
  std::string title_;
  // Empty unless the header gives a size. parse stores the final size here before it calls build,
  // which relies on it.
  std::optional<std::pair<int, int>> size_;
  std::optional<std::pair<int, int>> at_;
  std::string next_;
  bool shadow_ = true;
  Colours colours_;
  // Holds a row for each text line, including blank ones, so its size is also the row number of
  // the next line.
  std::vector<std::vector<BodyCell>> body_;
  std::vector<BodyLink> links_;
};

bool Parser::header_line(const std::string& raw) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return true;
  // Only the first colon separates, so "title: Files: saving" keeps the second one in its value. A
  // key given twice takes the last value.
  std::size_t colon = line.find(':');
  if (colon == std::string::npos) return fail("expected 'key: value' before the '---' line");
  std::string key = trim(line.substr(0, colon));
  std::string value = trim(line.substr(colon + 1));
  if (key == "topic") {
    name_ = upper(value);
    if (!valid_topic(name_)) return fail("topic name must be 1 to 8 letters, digits or '_'");
  } else if (key == "title") {
    title_ = value;
  } else if (key == "size") {
    int rows = 0, columns = 0;
    if (!parse_two_numbers(value, 'x', &rows, &columns)) return fail("size is 'ROWS x COLUMNS'");
    size_ = {rows, columns};
  } else if (key == "at") {
    int row = 0, column = 0;
    if (!parse_two_numbers(value, ',', &row, &column)) return fail("at is 'ROW, COLUMN'");
    if (row < 1 || row > 25 || column < 1 || column > 80) return fail("at is outside the screen");
    at_ = {row, column};
  } else if (key == "next") {
    next_ = upper(value);
    if (!valid_topic(next_)) return fail("next must name a topic");
  } else if (key == "shadow") {
    if (value != "yes" && value != "no") return fail("shadow is 'yes' or 'no'");
    shadow_ = value == "yes";
  } else if (key == "colours" || key == "colors") {
    std::istringstream words(value);
    std::string word;
    // Words are split at blanks, so "text = 1B" is refused: its first word has no '='.
    while (words >> word) {
      std::size_t eq = word.find('=');
      if (eq == std::string::npos) return fail("colours are NAME=HEX");
      std::string which = word.substr(0, eq);
      std::string hex = word.substr(eq + 1);
      // Swap sets only the rule. A later linkhi with a number sets the rule back to the stored
      // one, so the last entry wins.
      if (which == "linkhi" && hex == "swap") {
        colours_.link_rule = hf::kRuleSwap;
        continue;
      }
      std::uint8_t attr = 0;
      if (!parse_hex(hex, &attr)) return fail("colour '" + word + "' is not NAME=HEX");
      if (which == "text") {
        colours_.text = attr;
      } else if (which == "frame") {
        colours_.frame = attr;
      } else if (which == "title") {
        colours_.title = attr;
      } else if (which == "link") {
        colours_.link = attr;
      } else if (which == "key") {
        colours_.key = attr;
      } else if (which == "emph") {
        colours_.emph = attr;
      } else if (which == "linkhi") {
        colours_.link_highlight = attr;
        colours_.link_rule = hf::kRuleStored;
      } else {
        return fail("unknown colour '" + which + "'");
      }
    }
  } else {
    return fail("unknown header key '" + key + "'");
  }
  return true;
}

// Turns one text line into a row of cells and appends it to body_ only when the whole line is
// good. Emphasis starts off on each line and must be closed on it. Every character becomes one
// cell, so cells.size() is the current column, which the links rely on.
bool Parser::body_line(std::string_view line, int row) {
  std::vector<BodyCell> cells;
  bool emph = false;
  std::size_t i = 0;
  auto put = [&](char32_t c, std::uint8_t attr) -> bool {
    std::optional<std::uint8_t> ch;
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return fail("control character in the text");
      ch = static_cast<std::uint8_t>(c);
    } else {
      ch = pc_character(c);
    }
    // Code 0 is refused along with characters that have no PC code.
    if (!ch || *ch == 0) return fail("character has no place in the PC character set");
    cells.push_back(BodyCell{*ch, attr});
    return true;
  };
  while (i < line.size()) {
    char c = line[i];
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= line.size()) return fail("'\\' at the end of a line");
      ++i;
      // The character after the backslash is taken as it is, whatever it would mean as markup, so
      // \[ puts a plain bracket.
      if (!put(next_utf8(line, &i), emph ? colours_.emph : colours_.text)) return false;
    } else if (c == '*') {
      emph = !emph;
      ++i;
    } else if (c == '{') {
      std::size_t close = line.find('}', i);
      if (close == std::string_view::npos) return fail("'{' without '}'");
      // Between the braces nothing is markup: '*', '[' and '\' are put as plain characters in the
      // key colour, and emphasis does not affect it.
      std::string_view key = line.substr(i + 1, close - i - 1);
      std::size_t k = 0;
      while (k < key.size()) {
        if (!put(next_utf8(key, &k), colours_.key)) return false;
      }
      i = close + 1;
    } else if (c == '[') {
      // The first ']' ends the label, even after a backslash, so a label cannot contain one.
      std::size_t close = line.find(']', i);
      if (close == std::string_view::npos) return fail("'[' without ']'");
      if (close + 1 >= line.size() || line[close + 1] != '(')
        return fail("a link is [label](TOPIC)");
      std::size_t end = line.find(')', close);
      if (end == std::string_view::npos) return fail("'(' without ')'");
      BodyLink link;
      link.row = row;
      link.column = static_cast<int>(cells.size());
      link.target = upper(trim(line.substr(close + 2, end - close - 2)));
      if (!valid_topic(link.target)) return fail("link target must name a topic");
      std::string_view label = line.substr(i + 1, close - i - 1);
      std::size_t k = 0;
      bool marked = false;
      while (k < label.size()) {
        // The ^ takes no cell and makes the next character the link's letter. In "Print ^Checks"
        // the letter is first P, then C replaces it. A ^ at the very end of a label is an ordinary
        // character. Without a ^ the first letter of the label counts, and a label such as "123"
        // keeps the blank.
        if (label[k] == '^' && k + 1 < label.size()) {
          ++k;
          link.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(label[k])));
          marked = true;
        } else if (!marked && link.letter == ' ' &&
                   std::isalpha(static_cast<unsigned char>(label[k]))) {
          link.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(label[k])));
        }
        if (!put(next_utf8(label, &k), colours_.link)) return false;
      }
      link.length = static_cast<int>(cells.size()) - link.column;
      // Compared in cells, so "[](B)" is refused after its target has passed.
      if (link.length == 0) return fail("a link needs a label");
      links_.push_back(link);
      i = end + 1;
    } else {
      if (!put(next_utf8(line, &i), emph ? colours_.emph : colours_.text)) return false;
    }
  }
  if (emph) return fail("'*' without its closing '*'");
  body_.push_back(std::move(cells));
  return true;
}

// Reads the text line by line, then checks what can be known only at the end. *out is filled by
// build alone, after the last check has passed.
bool Parser::parse(std::string_view text, CompiledHelpTopic* out, std::string* error) {
  bool in_body = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++line_;
    if (!in_body) {
      // Only the first such line divides header and text; a later '---' is ordinary text.
      if (trim(line) == "---") {
        in_body = true;
      } else if (!header_line(std::string(line))) {
        *error = error_;
        return false;
      }
    } else if (!(end == text.size() && line.empty())) {
      // A text that ends in a newline leaves one empty piece after it, which the test above keeps
      // from becoming a row.
      if (!body_line(line, static_cast<int>(body_.size()))) {
        *error = error_;
        return false;
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  if (name_.empty()) {
    *error = "no 'topic:' line";
    return false;
  }
  if (!in_body) {
    *error = "no '---' line before the text";
    return false;
  }
  while (!body_.empty() && body_.back().empty()) body_.pop_back();
  if (!next_.empty() && !links_.empty()) {
    *error = "a topic with links cannot have a 'next:' continuation";
    return false;
  }
  // At most 254 links pass.
  if (links_.size() + 1 > 255) {
    *error = "too many links";
    return false;
  }

  std::size_t widest = 0;
  for (const auto& row : body_) widest = std::max(widest, row.size());
  // The title needs a blank on both sides. With no title this still makes the text area at least
  // two columns wide.
  widest = std::max(widest, title_.size() + 2);
  int shadow = shadow_ ? 1 : 0;
  // Two rows go to the frame; of the four extra columns two are frame and two are blank. One text
  // row of 16 cells with a shadow needs 4 x 21.
  int need_rows = static_cast<int>(body_.size()) + 2 + shadow;
  int need_columns = static_cast<int>(widest) + 4 + shadow;
  int rows = size_ ? size_->first : need_rows;
  int columns = size_ ? size_->second : need_columns;
  // Also refuses zero and negative sizes from the header, so the multiplication below works on
  // positive numbers.
  if (rows < need_rows || columns < need_columns) {
    std::ostringstream s;
    s << "the text needs a window of " << need_rows << " x " << need_columns;
    *error = s.str();
    return false;
  }
  if (rows > 25 || columns > 80 || static_cast<std::size_t>(rows) * columns > hf::kMaxCells) {
    std::ostringstream s;
    s << "a window of " << rows << " x " << columns << " does not fit the screen";
    *error = s.str();
    return false;
  }
  size_ = {rows, columns};
  build(out);
  return true;
}

// Draws in layers, later ones replacing earlier cells. It does not check its indexes: parse must
// first have made sure that text, title and frame fit.
void Parser::build(CompiledHelpTopic* out) {
  int rows = size_->first;
  int columns = size_->second;
  int shadow = shadow_ ? 1 : 0;
  int frame_rows = rows - shadow;
  int frame_columns = columns - shadow;

  HelpTopic& topic = out->topic;
  out->name = make_help_topic_name(name_);
  topic.height = rows;
  topic.width = columns;
  topic.fixed = at_.has_value();
  // Counted from 1 as in the source; 0 stands for a window without a fixed place.
  topic.row = at_ ? at_->first : 0;
  topic.column = at_ ? at_->second : 0;
  topic.cells.assign(static_cast<std::size_t>(rows) * columns, HelpCell{' ', colours_.text, 0});
  auto cell = [&](int r, int c) -> HelpCell& {
    return topic.cells[static_cast<std::size_t>(r) * columns + c];
  };

  // Frame: double lines.
  for (int c = 0; c < frame_columns; ++c) {
    cell(0, c) = HelpCell{205, colours_.frame, 0};
    cell(frame_rows - 1, c) = HelpCell{205, colours_.frame, 0};
  }
  // The sides overwrite the ends of the top and bottom lines, and the four corners then change
  // only their character, keeping the frame colour.
  for (int r = 0; r < frame_rows; ++r) {
    cell(r, 0) = HelpCell{186, colours_.frame, 0};
    cell(r, frame_columns - 1) = HelpCell{186, colours_.frame, 0};
  }
  cell(0, 0).ch = 201;
  cell(0, frame_columns - 1).ch = 187;
  cell(frame_rows - 1, 0).ch = 200;
  cell(frame_rows - 1, frame_columns - 1).ch = 188;
  if (!title_.empty()) {
    std::string title = " " + title_ + " ";
    // An odd remainder goes to the right: 6 cells in 20 leave 7 on both sides, in 21 they leave 7
    // and 8.
    int at = (frame_columns - static_cast<int>(title.size())) / 2;
    for (std::size_t k = 0; k < title.size(); ++k) {
      cell(0, at + static_cast<int>(k)) =
          HelpCell{static_cast<std::uint8_t>(title[k]), colours_.title, 0};
    }
  }

  // Shadow: the screen's characters show through in dark grey; the two corner cells
  // outside the shadow show the screen unchanged.
  if (shadow_) {
    // In a 5 x 35 window this fills rows 1 to 4 of column 34 and columns 1 to 34 of row 4, leaving
    // out the top right and bottom left corners.
    for (int r = 1; r < rows; ++r) cell(r, columns - 1) = HelpCell{' ', kShadowAttr, 0x60};
    for (int c = 1; c < columns; ++c) cell(rows - 1, c) = HelpCell{' ', kShadowAttr, 0x60};
    cell(0, columns - 1) = HelpCell{' ', 0, hf::kFlagShowThrough};
    cell(rows - 1, 0) = HelpCell{' ', 0, hf::kFlagShowThrough};
  }

  // Text, one blank column inside the frame.
  for (std::size_t r = 0; r < body_.size(); ++r) {
    for (std::size_t c = 0; c < body_[r].size(); ++c) {
      cell(1 + static_cast<int>(r), 2 + static_cast<int>(c)) =
          HelpCell{body_[r][c].ch, body_[r][c].attr, 0};
    }
  }

  for (const BodyLink& body_link : links_) {
    HelpLink link;
    // The casts lose nothing, because the window has at most 25 rows and 80 columns and the links
    // lie inside it.
    link.row = static_cast<std::uint8_t>(1 + body_link.row);
    link.column = static_cast<std::uint8_t>(2 + body_link.column);
    link.length = static_cast<std::uint8_t>(body_link.length);
    link.highlight = colours_.link_highlight;
    link.rule = colours_.link_rule;
    link.letter = body_link.letter;
    link.target = make_help_topic_name(body_link.target);
    topic.links.push_back(link);
  }
  // A continuation has a target but no position or label, and it is kept apart from topic.links.
  if (!next_.empty()) {
    HelpLink link;
    link.rule = 0;
    link.letter = ' ';
    link.target = make_help_topic_name(next_);
    topic.continuation = link;
  }
}

}  // namespace

// *out is cleared first, so a failed parse leaves a blank topic. This clears source_name too, so a
// caller sets it afterwards.
bool parse_help_source(std::string_view text, CompiledHelpTopic* out, std::string* error) {
  Parser parser;
  *out = CompiledHelpTopic{};
  return parser.parse(text, out, error);
}

// Collects all names before looking at links, so a topic may link to one that comes later. An
// empty result means that no problem was found.
std::string check_help_topics(const std::vector<CompiledHelpTopic>& topics) {
  std::ostringstream problems;
  std::set<HelpTopicName> names;
  for (const CompiledHelpTopic& t : topics) {
    if (!names.insert(t.name).second) {
      problems << t.source_name << ": topic " << help_topic_text(t.name) << " is defined twice\n";
    }
  }
  // RETURN is accepted as a target without a topic of that name.
  HelpTopicName back = make_help_topic_name("RETURN");
  auto check = [&](const CompiledHelpTopic& t, const HelpLink& link) {
    if (link.target != back && names.count(link.target) == 0) {
      problems << t.source_name << ": link to unknown topic " << help_topic_text(link.target)
               << "\n";
    }
  };
  for (const CompiledHelpTopic& t : topics) {
    for (const HelpLink& link : t.topic.links) check(t, link);
    if (t.topic.continuation) check(t, *t.topic.continuation);
  }
  return problems.str();
}

}  // namespace tw
