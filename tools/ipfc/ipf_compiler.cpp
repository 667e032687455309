/*
 * Turns the token stream of a help source into a library of panels made of text blocks, and
 * gathers diagnostics with line numbers instead of stopping at the first error. Compile scans the
 * source, lets a Compiler walk the tokens once and sorts the messages by line. The walk is a state
 * machine: the phase says whether it is inside the :userdoc. pair, a heading opens the current
 * panel, and text and tags add blocks to it. Headings and titles have no end tag, so their text is
 * collected until the next token that is not text.
 */
#include "ipf_compiler.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string>

#include "help/text_codec.h"

namespace pm::ipfc {
namespace {

using help::Block;
using help::BlockKind;
using help::ListKind;

constexpr size_t kTabWidth = 8;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes above 127 would be where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Text of a heading or title: blanks folded to one and trimmed.
std::string Folded(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Blanks count only once there is text before them, and one is written only when another
      // character follows. So "  A \n B " becomes "A B".
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

bool Identifier(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The digit of tags like :hp2. and :h1.: 0 when the name is not the prefix and one digit.
int Numbered(const std::string& name, std::string_view prefix, int max) {
  // The exact length keeps the tag families apart: "hp2" is too long for the prefix "h" and gives
  // 2 for the prefix "hp".
  if (name.size() != prefix.size() + 1 || !name.starts_with(prefix)) return 0;
  int n = name.back() - '0';
  return n >= 1 && n <= max ? n : 0;
}

// One level of list nesting. Each level has its own count, so an inner list starts again at 1
// while the outer one goes on where it was. The line and the tag serve the error messages.
struct OpenList {
  ListKind kind;
  bool compact;
  uint32_t count;
  size_t line;
  std::string tag;
};

// Serves a single run, since Run moves the library out at the end. panel_ and block_ point at the
// last panel and its last block, so they are set anew after each append.
class Compiler {
 public:
  explicit Compiler(std::vector<Diagnostic>& errors) : errors_(errors) {}

  help::Library Run(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) {
      line_ = t.line;
      // A heading or title takes the text tokens up to the first token of another kind. A line end
      // there is used up, while a tag or break ends the collection and is then handled as usual.
      if (collect_ != Collect::kNone) {
        if (t.kind == Token::kText) {
          collected_ += t.text;
          continue;
        }
        FinishCollect();
        if (t.kind == Token::kNewline) continue;
      }
      switch (t.kind) {
        case Token::kText:
          TextToken(t);
          break;
        case Token::kNewline:
          Newline();
          break;
        case Token::kBreak:
          Break();
          break;
        case Token::kTag:
          TagToken(t);
          break;
      }
    }
    FinishCollect();
    End();
    return std::move(library_);
  }

 private:
  enum class Phase { kBefore, kInside, kAfter };
  enum class Collect { kNone, kHeading, kTitle };

  void Error(size_t line, std::string message) { errors_.push_back({line, std::move(message)}); }
  void Error(std::string message) { Error(line_, std::move(message)); }

  bool Representable(std::string_view text, size_t line) {
    std::string converted;
    size_t bad = 0;
    // The converted text is thrown away; the call only tests whether code page 850 can hold it.
    // When it cannot, decoding at the offset of the failure tells a valid but unsupported
    // character from broken UTF-8.
    if (help::Utf8ToCp850(text, &converted, &bad)) return true;
    char32_t c;
    size_t n;
    Error(line, help::DecodeUtf8(text, bad, &c, &n)
                    ? "a character the help window cannot show (it is not in code page 850)"
                    : "the text is not UTF-8");
    return false;
  }

  // ---- Text ----

  void TextToken(const Token& t) {
    if (phase_ != Phase::kInside || !panel_) {
      // Only the first stray text in the source is reported, so one misplaced paragraph does not
      // give an error for each of its lines.
      if (!Blank(t.text) && !strayReported_) {
        Error(t.line, phase_ == Phase::kBefore  ? "text before :userdoc."
                      : phase_ == Phase::kAfter ? "text after :euserdoc."
                                                : "text before the first heading (:h1.)");
        strayReported_ = true;
      }
      return;
    }
    if (!Representable(t.text, t.line)) return;
    if (lines_) {
      LinesText(t.text);
      return;
    }
    // Blanks between blocks must not open a paragraph, so they are only remembered.
    if (Blank(t.text) && !block_) {
      pendingSpace_ = true;
      return;
    }
    EnsureBlock();
    std::string out;
    for (char c : t.text) {
      if (c == ' ' || c == '\t' || c == '\r') {
        pendingSpace_ = true;
        continue;
      }
      // A run of blanks, even one spread over tokens and line ends, becomes one space, and only
      // when text stands before it on the same line. "one", a line end and "two" give "one two",
      // while blanks at the start of a line vanish.
      if (pendingSpace_ && (!out.empty() || BlockHasLineText())) out.push_back(' ');
      pendingSpace_ = false;
      out.push_back(c);
    }
    help::AppendText(*block_, out, emphasis_ != 0);
  }

  void LinesText(std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\t') {
        // Fills up to the next multiple of 8: at column 3 a tab adds 5 spaces, at column 8 it adds
        // 8.
        size_t n = kTabWidth - column_ % kTabWidth;
        out.append(n, ' ');
        column_ += n;
        continue;
      }
      out.push_back(c);
      ++column_;
    }
    help::AppendText(*block_, out, emphasis_ != 0);
  }

  // True when the block's current line has text, so that a blank before the next word counts.
  bool BlockHasLineText() const {
    return block_ && !block_->runs.empty() && !block_->runs.back().text.empty() &&
           block_->runs.back().text.back() != '\n';
  }

  void Newline() {
    if (!panel_) return;
    if (!lines_) {
      // In flowing text a line end is just another blank.
      pendingSpace_ = true;
      return;
    }
    // The first line end after :lines. or :xmp. belongs to the tag, so it adds no empty line at
    // the top.
    if (skipNewline_) {
      skipNewline_ = false;
      return;
    }
    help::AppendBreak(*block_);
    column_ = 0;
  }

  void Break() {
    if (!panel_) return;
    EnsureBlock();
    help::AppendBreak(*block_);
    // Blanks before a break must not move to the start of the next line.
    pendingSpace_ = false;
    column_ = 0;
  }

  void EnsureBlock() {
    if (block_) return;
    // The error is given once per source, and the paragraph is made all the same so that the text
    // after it is still checked.
    if (!lists_.empty() && !itemSeen_ && !listTextReported_) {
      Error("text in a list before its first :li.");
      listTextReported_ = true;
    }
    NewBlock(BlockKind::kParagraph);
  }

  Block& NewBlock(BlockKind kind) {
    // The old block goes first, because closing may remove it from the end of the panel; only then
    // is it clear where the new one belongs.
    CloseBlock();
    panel_->blocks.emplace_back();
    block_ = &panel_->blocks.back();
    block_->kind = kind;
    // Counts the open lists, so text outside any list has depth 0 and an item of an outermost list
    // has depth 1.
    block_->depth = uint32_t(lists_.size());
    pendingSpace_ = false;
    return *block_;
  }

  void CloseBlock() {
    if (!block_) return;
    // Line ends at the end of a block draw nothing; an empty paragraph is no paragraph.
    auto& runs = block_->runs;
    // Trailing runs are eaten from the end: "abc\n" followed by "\n" loses the second run and then
    // the line end of the first, leaving "abc".
    while (!runs.empty() && (runs.back().text.empty() || runs.back().text.back() == '\n')) {
      if (runs.back().text.empty())
        runs.pop_back();
      else
        runs.back().text.pop_back();
    }
    // Only an empty paragraph is dropped. An empty list item stays, as it still has its number or
    // bullet.
    if (block_->kind == BlockKind::kParagraph && runs.empty()) panel_->blocks.pop_back();
    block_ = nullptr;
    pendingSpace_ = false;
  }

  // ---- Headings and the title ----

  void FinishCollect() {
    if (collect_ == Collect::kNone) return;
    std::string text = Folded(collected_);
    if (text.empty()) {
      // Reported at the line where the heading or title began, since line_ has already moved on to
      // the token that ended it.
      Error(collectLine_,
            collect_ == Collect::kTitle ? "the :title. has no text" : "the heading has no text");
    } else if (Representable(text, collectLine_)) {
      (collect_ == Collect::kTitle ? library_.title : panel_->title) = text;
    }
    collect_ = Collect::kNone;
    collected_.clear();
  }

  void StartCollect(Collect what) {
    collect_ = what;
    collectLine_ = line_;
    collected_.clear();
  }

  void Heading(const Token& t, int level) {
    // Must run before the new panel is added, while block_ and the open lists still belong to the
    // old one.
    ClosePanel("the heading at line " + std::to_string(t.line));
    // :h3. after :h1. is an error, as 3 > 1 + 1; going back up any number of levels is allowed.
    // lastLevel_ starts at 0, so the first heading has to be :h1.
    if (level > lastLevel_ + 1)
      Error(":h" + std::to_string(level) + ". follows :h" + std::to_string(lastLevel_) +
            ".: a heading may be at most one level below the one before it");
    lastLevel_ = level;
    library_.panels.emplace_back();
    panel_ = &library_.panels.back();
    panel_->level = uint32_t(level);
    std::string name;
    for (const Attribute& a : t.attributes) {
      if (a.name == "res") {
        uint32_t res = 0;
        auto [end, ec] = std::from_chars(a.value.data(), a.value.data() + a.value.size(), res);
        // The whole value must be a number: "12a" stops before its end, "-1" does not parse as
        // unsigned, and "70000" is above the 16 bits that res has.
        if (!a.hasValue || ec != std::errc() || end != a.value.data() + a.value.size() ||
            res == 0 || res > 0xFFFF) {
          // emplace leaves an existing entry alone, so the message names the line that used the
          // number first.
          Error("res= needs a number from 1 to 65535");
        } else if (auto [it, added] = resLines_.emplace(res, line_); !added) {
          Error("res=" + a.value + " is already the panel at line " + std::to_string(it->second));
        } else {
          panel_->res = uint16_t(res);
        }
      } else if (a.name == "id" || a.name == "name") {
        if (!a.hasValue || !Identifier(a.value)) {
          Error(a.name + "= needs a name of letters, digits and '_'");
        } else if (!name.empty()) {
          // The lowered name is the key, so "Intro" and "intro" collide, while the panel keeps the
          // spelling of the source.
          Error("a heading takes one name: id= or name=, not both");
        } else if (auto [it, added] = nameLines_.emplace(Lower(a.value), line_); !added) {
          Error("the name " + a.value + " is already the panel at line " +
                std::to_string(it->second));
        } else {
          name = a.value;
        }
      } else {
        Error("the heading attribute '" + a.name + "' is not supported (res=, id=, name=)");
      }
    }
    panel_->name = name;
    StartCollect(Collect::kHeading);
  }

  // Ends the current panel: what is still open there is a fault.
  void ClosePanel(const std::string& where) {
    CloseBlock();
    for (const OpenList& l : lists_)
      Error(l.line, "the list :" + l.tag + ". is not ended (:e" + l.tag + ".) before " + where);
    // Each open construct is reported at the line where it began and then reset, so it causes no
    // further errors in the next panel. Before the first heading nothing can be open and this does
    // nothing.
    lists_.clear();
    if (emphasis_)
      Error(emphasisLine_, ":hp" + std::to_string(emphasis_) + ". is not ended before " + where);
    emphasis_ = 0;
    if (lines_) Error(linesLine_, ":" + linesTag_ + ". is not ended before " + where);
    lines_ = false;
    itemSeen_ = false;
  }

  // ---- Tags ----

  bool NoAttributes(const Token& t) {
    if (t.attributes.empty()) return true;
    Error("the tag :" + t.text + ". takes no attributes");
    return false;
  }

  bool InPanel(const Token& t) {
    if (panel_) return true;
    Error(":" + t.text + ". before the first heading (:h1.)");
    return false;
  }

  void TagToken(const Token& t) {
    const std::string& name = t.text;
    if (name == "userdoc") {
      // Unlike the tags inside a panel, which are skipped when they carry attributes, this one is
      // reported and still takes effect. Otherwise everything after it would be an error as well.
      NoAttributes(t);
      if (phase_ != Phase::kBefore)
        Error(":userdoc. appears twice");
      else
        phase_ = Phase::kInside;
      return;
    }
    if (name == "euserdoc") {
      NoAttributes(t);
      if (phase_ != Phase::kInside) {
        Error(":euserdoc. without :userdoc.");
        return;
      }
      ClosePanel(":euserdoc.");
      phase_ = Phase::kAfter;
      return;
    }
    if (phase_ != Phase::kInside) {
      Error(":" + name + ". outside :userdoc. ... :euserdoc.");
      return;
    }
    if (name == "title") {
      NoAttributes(t);
      if (panel_)
        Error(":title. must come before the first heading");
      else if (titled_)
        Error(":title. appears twice");
      titled_ = true;
      StartCollect(panel_ ? Collect::kNone : Collect::kTitle);
      return;
    }
    if (int level = Numbered(name, "h", int(help::kMaxHeadingLevel))) return Heading(t, level);
    if (int n = Numbered(name, "hp", 9)) return Highlight(t, n);
    if (int n = Numbered(name, "ehp", 9)) return EndHighlight(t, n);
    if (name == "p") {
      if (NoAttributes(t) && InPanel(t)) NewBlock(BlockKind::kParagraph);
      return;
    }
    if (name == "ul" || name == "ol" || name == "sl") return List(t);
    if (name == "eul" || name == "eol" || name == "esl") return EndList(t);
    if (name == "li") return Item(t);
    if (name == "lines" || name == "xmp") return Lines(t);
    if (name == "elines" || name == "exmp") return EndLines(t);
    Error("the tag :" + name + ". is not part of this help language");
  }

  void Highlight(const Token& t, int n) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    // Highlights do not nest. The outer one stays in force and the inner tag is ignored.
    if (emphasis_) {
      Error(":" + t.text + ". inside :hp" + std::to_string(emphasis_) + ". (line " +
            std::to_string(emphasisLine_) + ")");
      return;
    }
    emphasis_ = n;
    emphasisLine_ = line_;
  }

  void EndHighlight(const Token& t, int n) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    if (emphasis_ != n) {
      Error(":" + t.text + ". does not end " +
            (emphasis_ ? ":hp" + std::to_string(emphasis_) + "." : std::string("any :hp.")));
      return;
    }
    emphasis_ = 0;
  }

  void List(const Token& t) {
    if (!InPanel(t)) return;
    bool compact = false;
    for (const Attribute& a : t.attributes) {
      if (a.name == "compact" && !a.hasValue)
        compact = true;
      else
        Error("the list attribute '" + a.name + "' is not supported (compact)");
    }
    if (lists_.size() == help::kMaxListDepth) {
      Error("lists are nested deeper than " + std::to_string(help::kMaxListDepth));
      return;
    }
    // The open block belongs to the level outside, so it is closed before the new list deepens the
    // nesting.
    CloseBlock();
    ListKind kind = t.text == "ol"   ? ListKind::kOrdered
                    : t.text == "sl" ? ListKind::kSimple
                                     : ListKind::kUnordered;
    lists_.push_back({kind, compact, 0, line_, t.text});
    // The new list has no item yet, so text before its first :li. is an error.
    itemSeen_ = false;
  }

  void EndList(const Token& t) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    // The end tag is the start tag with an 'e' before it: "eul" gives "ul".
    std::string opened = t.text.substr(1);
    if (lists_.empty()) {
      Error(":" + t.text + ". without :" + opened + ".");
      return;
    }
    if (lists_.back().tag != opened) {
      Error(":" + t.text + ". does not end :" + lists_.back().tag + ". (line " +
            std::to_string(lists_.back().line) + ")");
      return;
    }
    CloseBlock();
    lists_.pop_back();
    itemSeen_ = true;  // text after an inner list continues the item around it
  }

  void Item(const Token& t) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    if (lists_.empty()) {
      Error(":li. outside a list");
      return;
    }
    OpenList& list = lists_.back();
    Block& b = NewBlock(BlockKind::kItem);
    b.list = list.kind;
    // Counted before use, so the first item is number 1. Unordered and simple lists are counted
    // too.
    b.number = ++list.count;
    b.compact = list.compact;
    itemSeen_ = true;
  }

  void Lines(const Token& t) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    if (lines_) {
      Error(":" + t.text + ". inside :" + linesTag_ + ". (line " + std::to_string(linesLine_) +
            ")");
      return;
    }
    NewBlock(BlockKind::kLines);
    lines_ = true;
    linesTag_ = t.text;
    linesLine_ = line_;
    skipNewline_ = true;
    column_ = 0;
  }

  void EndLines(const Token& t) {
    if (!NoAttributes(t) || !InPanel(t)) return;
    std::string opened = t.text.substr(1);
    if (!lines_ || linesTag_ != opened) {
      Error(":" + t.text + ". without :" + opened + ".");
      return;
    }
    // Closing also trims the line end just before the end tag, so it leaves no empty line at the
    // bottom.
    CloseBlock();
    lines_ = false;
  }

  void End() {
    // Without :userdoc. the checks below would only repeat the same cause, so this is the one
    // message given here.
    if (phase_ == Phase::kBefore) {
      Error(1, "the help source has no :userdoc.");
      return;
    }
    if (phase_ == Phase::kInside) {
      ClosePanel("the end of the source");
      Error(line_, "the source ends without :euserdoc.");
    }
    if (library_.panels.empty()) Error(line_, "the help source has no panels (:h1.)");
  }

  std::vector<Diagnostic>& errors_;
  help::Library library_;
  Phase phase_ = Phase::kBefore;
  size_t line_ = 1;
  bool titled_ = false;
  bool strayReported_ = false;
  bool listTextReported_ = false;
  // Null until the first heading, which is how the text and tag handlers know that there is no
  // panel to write to.
  help::Panel* panel_ = nullptr;
  Block* block_ = nullptr;
  bool pendingSpace_ = false;
  std::vector<OpenList> lists_;
  bool itemSeen_ = false;
  int emphasis_ = 0;
  size_t emphasisLine_ = 0;
  bool lines_ = false;
  std::string linesTag_;
  size_t linesLine_ = 0;
  bool skipNewline_ = false;
  size_t column_ = 0;
  int lastLevel_ = 0;
  // Both maps hold the line of first use and span the whole source, because numbers and names must
  // be unique across panels.
  std::map<uint32_t, size_t> resLines_;
  std::map<std::string, size_t> nameLines_;
  Collect collect_ = Collect::kNone;
  std::string collected_;
  size_t collectLine_ = 0;
};

}  // namespace

Compiled Compile(std::string_view source) {
  Compiled result;
  // The scanner and the compiler add to the same list of errors. A library comes back even when
  // there are some, so a caller has to look at the errors before using it.
  std::vector<Token> tokens = Scan(source, result.errors);
  result.library = Compiler(result.errors).Run(tokens);
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return result;
}

}  // namespace pm::ipfc
