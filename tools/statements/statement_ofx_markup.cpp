/*
 * Cuts OFX text into tags and decodes the values they carry. OfxMarkup moves one position forward
 * through the text and counts lines as it goes; each call of next() skips what is no tag and
 * returns the following start or end tag, its value still raw. A caller that wants readable text
 * passes that value to ofx_value_text.
 */
#include "tools/statements/statement_ofx_markup.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "tools/statements/bank_statement.h"

namespace tw::tallyutil {

// Counts only the newlines between the old and the new position, so pos must not lie before pos_.
void OfxMarkup::advance_to(std::size_t pos) {
  pos = std::min(pos, text_.size());
  line_ += static_cast<std::size_t>(std::count(text_.begin() + pos_, text_.begin() + pos, '\n'));
  pos_ = pos;
}

OfxTag OfxMarkup::next() {
  OfxTag tag;
  while (true) {
    const std::size_t open = text_.find('<', pos_);
    if (open == std::string_view::npos) {
      // Looked at before advance_to, which moves pos_ past this text.
      trailing_text_ = !trim(text_.substr(pos_)).empty();
      advance_to(text_.size());
      tag.line = line_;
      return tag;
    }
    advance_to(open);
    std::string_view rest = text_.substr(open);
    std::string_view closer = ">";
    // A comment or instruction may contain a '>', so each is searched for its own longer closing
    // mark.
    if (rest.starts_with("<!--")) {
      closer = "-->";
    } else if (rest.starts_with("<?")) {
      closer = "?>";
    }
    const std::size_t close = text_.find(closer, open + 1);
    if (close == std::string_view::npos) {
      damaged_ = true;
      advance_to(text_.size());
      tag.line = line_;
      return tag;
    }
    if (closer != ">" || rest.starts_with("<!")) {
      advance_to(close + closer.size());
      continue;
    }
    // The position is still on the '<' here, so this is the line where the tag begins.
    tag.line = line_;
    std::string_view inside = trim(text_.substr(open + 1, close - open - 1));
    if (inside.starts_with('/')) {
      tag.kind = OfxTag::kEnd;
      inside = trim(inside.substr(1));
    } else {
      tag.kind = OfxTag::kStart;
      if (inside.ends_with('/')) {
        tag.self_closing = true;
        inside = trim(inside.substr(0, inside.size() - 1));
      }
    }
    // OFX tags carry no attributes; anything after a blank is left out.
    inside = inside.substr(0, std::min(inside.find_first_of(" \t\r\n"), inside.size()));
    tag.name.assign(inside);
    for (char& c : tag.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    advance_to(close + 1);
    if (tag.kind == OfxTag::kStart && !tag.self_closing) {
      // The position stays at the start of the value; the next call passes over it and counts its
      // newlines.
      const std::size_t end = std::min(text_.find('<', pos_), text_.size());
      tag.value = trim(text_.substr(pos_, end - pos_));
    }
    return tag;
  }
}

std::string ofx_value_text(std::string_view bank_text) {
  // The references are ASCII: decoded after the text is UTF-8, they stay valid UTF-8.
  const std::string text = utf8_text(bank_text);
  const std::string_view raw = text;
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // The longest references needed, "&#x10FFFF;" and "&#1114111;", have the semicolon 9 places
    // after the '&'. A farther one belongs to other text.
    const std::size_t semi = raw[i] == '&' ? raw.find(';', i) : std::string_view::npos;
    if (semi == std::string_view::npos || semi - i > 10) {
      out += raw[i];
      continue;
    }
    const std::string_view name = raw.substr(i + 1, semi - i - 1);
    char32_t cp = 0;
    if (name == "amp") {
      cp = '&';
    } else if (name == "lt") {
      cp = '<';
    } else if (name == "gt") {
      cp = '>';
    } else if (name == "quot") {
      cp = '"';
    } else if (name == "apos") {
      cp = '\'';
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      for (char c : name.substr(hex ? 2 : 1)) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        // Testing before the multiplication keeps cp from overflowing however many digits follow.
        if (digit < 0 || cp > 0x10FFFF) {
          cp = 0;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      }
      // Surrogates and values beyond Unicode have no UTF-8 form; 0 marks a reference that is not
      // decoded.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0;
    }
    if (cp == 0) {
      // Only the '&' is copied, and the characters after it take their normal turn.
      out += raw[i];
      continue;
    }
    append_utf8(cp, &out);
    // The loop's own increment then steps past the semicolon.
    i = semi;
  }
  return out;
}

}  // namespace tw::tallyutil
