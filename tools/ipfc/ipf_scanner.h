// The first pass of the help compiler: help source text cut into text, line ends, tags with
// their attributes and control lines, with the line each starts on. Symbols (&colon. and the
// like) are replaced by their characters inside the text. Pure text processing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pm::ipfc {

struct Diagnostic {
  size_t line = 0;
  std::string message;
};

struct Attribute {
  std::string name;  // lower case
  std::string value;
  bool hasValue = false;
};

struct Token {
  enum Kind { kText, kNewline, kTag, kBreak };
  Kind kind = kText;
  size_t line = 0;
  std::string text;  // the text, or the tag's name in lower case
  std::vector<Attribute> attributes;

  const Attribute* Find(std::string_view name) const;
};

// Tags are ':' and a name, then attributes, then '.'; a ':' that is not followed by a name and
// then a blank or '.' is text. Symbols are '&', a name and '.'; an '&' without that is text. A
// line starting with ".*" is a comment and ".br" a line break; any other '.' in the first column
// starts a control word this compiler does not know.
std::vector<Token> Scan(std::string_view source, std::vector<Diagnostic>& errors);

}  // namespace pm::ipfc
