#pragma once
// The markup of an OFX file as a stream of tags, for OFX 1.x (SGML: a leaf element has
// no end tag, its value runs to the next '<') and OFX 2.x (XML) alike. The header
// before the first '<' (OFX 1.x's "KEY:VALUE" lines), processing instructions
// (<?xml ...?>, <?OFX ...?>), comments (<!-- -->) and declarations (<!...>) are
// skipped. Each step is linear in what it passes over; the line is counted as the
// reader moves, never from the start.

#include <cstddef>
#include <string>
#include <string_view>

namespace tw::tallyutil {

struct OfxTag {
  enum Kind { kStart, kEnd, kEndOfText } kind = kEndOfText;
  std::string name;           // upper case, without '<', '/' and '>'
  std::string_view value;     // a start tag's text up to the next '<', trimmed (raw)
  bool self_closing = false;  // <NAME/>
  std::size_t line = 0;       // the line the tag is on (from 1)
};

class OfxMarkup {
 public:
  explicit OfxMarkup(std::string_view text) : text_(text) {}

  // The next tag; kEndOfText at the end. A '<' whose tag is never closed by '>' ends the
  // text with *damaged set.
  OfxTag next();

  bool damaged() const { return damaged_; }
  // Once next() has returned kEndOfText: true when text other than blanks followed the
  // last tag (or comment).
  bool trailing_text() const { return trailing_text_; }

 private:
  void advance_to(std::size_t pos);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool damaged_ = false;
  bool trailing_text_ = false;
};

// An element's raw value as text: character references and the five XML entities
// decoded (an '&' that begins neither stays as it is), the text as UTF-8 (utf8_text).
std::string ofx_value_text(std::string_view raw);

}  // namespace tw::tallyutil
