/*
 * Walks the source once, character by character, and builds a flat token list. Run() looks at the
 * current character and hands it to the control line, tag or symbol code, which moves the shared
 * position at_ past what it takes and keeps line_ in step. Plain characters and symbol texts
 * gather in text_ until Flush() makes them one token, so a flush has to come before another kind
 * of token is pushed, or the order would be wrong. Faults go to the caller's list and scanning
 * goes on.
 */
#include "ipf_scanner.h"

#include <cctype>

#include "ipf_symbols.h"

namespace pm::ipfc {
namespace {

// The cast is needed because the <cctype> functions are undefined for negative values, which bytes
// of UTF-8 letters are where char is signed.
bool NameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class Scanner {
 public:
  Scanner(std::string_view source, std::vector<Diagnostic>& errors)
      : src_(source), errors_(errors) {}

  std::vector<Token> Run() {
    while (at_ < src_.size()) {
      if (lineStart_ && src_[at_] == '.') {
        ControlLine();
        continue;
      }
      // Cleared before the character is handled, so that a '.' further along the line is plain
      // text.
      lineStart_ = false;
      char c = src_[at_];
      if (c == '\n') {
        Flush();
        tokens_.push_back({Token::kNewline, line_, {}, {}});
        ++line_;
        ++at_;
        lineStart_ = true;
      } else if (c == '\r') {
        ++at_;  // a line end written as CR LF is one line end
      } else if (c == ':' && TagAhead()) {
        // When TagAhead() or Symbol() says no, nothing has been consumed, and the ':' or '&' falls
        // through to Text().
        Tag();
      } else if (c == '&' && Symbol()) {
        // Symbol() took it into the text.
      } else {
        Text(c);
        ++at_;
      }
    }
    Flush();
    return std::move(tokens_);
  }

 private:
  void Error(size_t line, std::string message) { errors_.push_back({line, std::move(message)}); }

  void Text(char c) {
    if (text_.empty()) textLine_ = line_;
    text_.push_back(c);
  }
  void Text(std::string_view s) {
    if (text_.empty()) textLine_ = line_;
    text_.append(s);
  }
  void Flush() {
    if (text_.empty()) return;
    tokens_.push_back({Token::kText, textLine_, std::move(text_), {}});
    text_.clear();
  }

  // A '.' in the first column: a comment, a line break, or a control word we do not know.
  void ControlLine() {
    size_t end = src_.find('\n', at_);
    if (end == std::string_view::npos) end = src_.size();
    std::string_view lineText = src_.substr(at_, end - at_);
    if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
    if (lineText.starts_with(".*")) {
      // A comment takes its line end with it, so that it leaves no blank behind.
    } else if (Lower(lineText) == ".br") {
      Flush();
      tokens_.push_back({Token::kBreak, line_, {}, {}});
    } else {
      Error(line_, "unknown control word '" + std::string(lineText.substr(0, 12)) +
                       "' (a text line cannot start with '.': write &period.)");
    }
    at_ = end;
    // Control lines take their line end here without a kNewline token, and .br does so too.
    if (at_ < src_.size()) {
      ++at_;
      ++line_;
    }
    lineStart_ = true;
  }

  // Looks ahead without moving at_. In "10:30" a digit follows the ':', so it stays text, while
  // ":p." is a tag.
  bool TagAhead() const {
    size_t i = at_ + 1;
    if (i >= src_.size() || !NameStart(src_[i])) return false;
    while (i < src_.size() && NameChar(src_[i])) ++i;
    return i < src_.size() && (src_[i] == '.' || src_[i] == ' ' || src_[i] == '\t' ||
                               src_[i] == '\n' || src_[i] == '\r');
  }

  void SkipBlanks() {
    while (at_ < src_.size()) {
      char c = src_[at_];
      // Attributes may run over several lines, so line ends skipped here must be counted, or later
      // diagnostics would name too low a line.
      if (c == '\n') ++line_;
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++at_;
    }
  }

  void Tag() {
    Flush();
    Token tag{Token::kTag, line_, {}, {}};
    size_t start = ++at_;
    while (at_ < src_.size() && NameChar(src_[at_])) ++at_;
    tag.text = Lower(src_.substr(start, at_ - start));
    for (;;) {
      SkipBlanks();
      if (at_ >= src_.size()) {
        Error(tag.line, "the tag :" + tag.text + " has no '.' at its end");
        return;
      }
      if (src_[at_] == '.') {
        ++at_;
        break;
      }
      if (!NameStart(src_[at_])) {
        Error(line_, "unexpected '" + std::string(1, src_[at_]) + "' in the tag :" + tag.text);
        // Skipping the bad character keeps the loop moving; otherwise it would report the same one
        // forever.
        ++at_;
        continue;
      }
      Attribute a;
      size_t nameStart = at_;
      while (at_ < src_.size() && (NameChar(src_[at_]) || src_[at_] == '_')) ++at_;
      a.name = Lower(src_.substr(nameStart, at_ - nameStart));
      if (at_ < src_.size() && src_[at_] == '=') {
        ++at_;
        // Tells a bare name from one with an empty value, as value is empty in both.
        a.hasValue = true;
        a.value = Value(tag.text);
      }
      tag.attributes.push_back(std::move(a));
    }
    tokens_.push_back(std::move(tag));
  }

  // An attribute value: quoted with ' or ", or up to the next blank or '.'.
  std::string Value(const std::string& tagName) {
    if (at_ < src_.size() && (src_[at_] == '\'' || src_[at_] == '"')) {
      char quote = src_[at_++];
      size_t end = src_.find(quote, at_);
      size_t newline = src_.find('\n', at_);
      // A quote found beyond the line end does not count, so a forgotten one cannot swallow the
      // lines after it. at_ is then left on the '\n' for SkipBlanks() to count.
      if (end == std::string_view::npos || (newline != std::string_view::npos && newline < end)) {
        Error(line_, "a quoted value of the tag :" + tagName + " is not closed on its line");
        end = newline == std::string_view::npos ? src_.size() : newline;
        std::string value(src_.substr(at_, end - at_));
        at_ = end;
        return value;
      }
      std::string value(src_.substr(at_, end - at_));
      at_ = end + 1;
      return value;
    }
    // A '.' ends the value and then the tag: "id=a.b." gives the value "a", and "b." becomes text.
    // A value with a '.' in it needs quotes.
    size_t start = at_;
    while (at_ < src_.size() && src_[at_] != '.' && src_[at_] != ' ' && src_[at_] != '\t' &&
           src_[at_] != '\n' && src_[at_] != '\r')
      ++at_;
    return std::string(src_.substr(start, at_ - start));
  }

  bool Symbol() {
    size_t i = at_ + 1;
    while (i < src_.size() && NameChar(src_[i])) ++i;
    if (i == at_ + 1 || i >= src_.size() || src_[i] != '.') return false;
    std::string_view name = src_.substr(at_ + 1, i - at_ - 1);
    if (const char* text = SymbolText(name)) {
      Text(text);
    } else {
      // A well-formed but unknown symbol is still consumed, so it leaves nothing in the text.
      Error(line_, "unknown symbol &" + std::string(name) + ".");
    }
    at_ = i + 1;
    return true;
  }

  std::string_view src_;
  std::vector<Diagnostic>& errors_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  size_t line_ = 1;
  bool lineStart_ = true;
  std::string text_;
  size_t textLine_ = 1;
};

}  // namespace

const Attribute* Token::Find(std::string_view name) const {
  // The first of several attributes with one name wins. Names are stored in lower case, so the
  // name asked for must be too.
  for (const Attribute& a : attributes)
    if (a.name == name) return &a;
  return nullptr;
}

std::vector<Token> Scan(std::string_view source, std::vector<Diagnostic>& errors) {
  return Scanner(source, errors).Run();
}

}  // namespace pm::ipfc
