#include "help/panel_layout.h"

#include <algorithm>

namespace pm::help {
namespace {

struct Token {
  enum Kind : uint8_t { kWord, kSpace, kBreak } kind;
  std::string text;
  Style style;
};

// Words, blanks and line breaks of a block's runs, in order.
std::vector<Token> Tokenize(const std::vector<Run>& runs) {
  std::vector<Token> tokens;
  for (const Run& run : runs) {
    Style style = run.emphasis ? Style::kEmphasis : Style::kText;
    const std::string& t = run.text;
    for (size_t i = 0; i < t.size();) {
      if (t[i] == '\n') {
        tokens.push_back({Token::kBreak, {}, style});
        ++i;
        continue;
      }
      bool space = t[i] == ' ';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
      tokens.push_back({space ? Token::kSpace : Token::kWord, t.substr(i, j - i), style});
      i = j;
    }
  }
  return tokens;
}

// Fills lines between `left` and the right margin. Flowing text takes one blank between words
// and none at the start of a line; kept text (lines blocks) keeps its blanks except where the
// line had to be broken.
class LineFiller {
 public:
  LineFiller(const PageMetrics& m, std::vector<LaidLine>& out, LONG left, bool keepBlanks)
      : m_(m),
        out_(out),
        left_(left),
        right_(std::max(left + 1, m.width - m.margin)),
        keep_(keepBlanks) {}

  // A piece placed before the text of the first line, such as a list marker.
  void Lead(LONG x, std::string text) {
    Open();
    out_.back().pieces.push_back({x, std::move(text), Style::kText});
  }

  void Fill(const std::vector<Token>& tokens) {
    for (const Token& t : tokens) {
      switch (t.kind) {
        case Token::kBreak:
          Open();
          Close();
          pending_.clear();
          break;
        case Token::kSpace:
          if (keep_)
            pending_ += t.text;
          else if (!empty_)
            pending_ = " ";
          break;
        case Token::kWord:
          Word(t.text, t.style);
          break;
      }
    }
    if (open_) Close();
  }

 private:
  void Open() {
    if (open_) return;
    out_.emplace_back();
    open_ = true;
    empty_ = true;
    x_ = left_;
  }
  void Close() { open_ = false; }

  void Word(std::string word, Style style) {
    Open();
    LONG space = pending_.empty() ? 0 : m_.measure(pending_, style);
    LONG width = m_.measure(word, style);
    if (!empty_ && x_ + space + width > right_) {
      Close();
      Open();
      pending_.clear();
      space = 0;
    }
    while (x_ + space + width > right_ && word.size() > 1) {
      // Wider than the whole line: as much of it as fits (one character at least), then on.
      size_t fit = 1;
      while (fit < word.size() && x_ + space + m_.measure(word.substr(0, fit + 1), style) <= right_)
        ++fit;
      Place(word.substr(0, fit), style, space);
      word.erase(0, fit);
      Close();
      Open();
      space = 0;
      width = m_.measure(word, style);
    }
    Place(word, style, space);
  }

  void Place(const std::string& word, Style style, LONG space) {
    std::vector<Piece>& pieces = out_.back().pieces;
    if (empty_) {
      // Blanks kept at the start of a line indent the word within its piece.
      pieces.push_back({x_, pending_ + word, style});
    } else if (pieces.back().style == style) {
      pieces.back().text += pending_ + word;
    } else {
      pieces.back().text += pending_;
      pieces.push_back({x_ + space, word, style});
    }
    x_ += space + m_.measure(word, style);
    pending_.clear();
    empty_ = false;
  }

  const PageMetrics& m_;
  std::vector<LaidLine>& out_;
  LONG left_, right_;
  bool keep_;
  bool open_ = false;
  bool empty_ = true;  // nothing of the text on the open line yet (a lead piece does not count)
  LONG x_ = 0;
  std::string pending_;  // blanks waiting for the next word
};

// Whether a blank line separates the block from the one before it.
bool SpaceBefore(const Block& block, const Block* previous) {
  if (!previous) return false;
  return !(block.kind == BlockKind::kItem && block.compact && previous->kind == BlockKind::kItem);
}

bool Shown(const Block& b) {
  return b.kind != BlockKind::kParagraph || !b.runs.empty();
}

std::string Letters(uint32_t n) {
  std::string s;
  for (; n > 0; n = (n - 1) / 26) s.insert(s.begin(), char('a' + (n - 1) % 26));
  return s;
}

}  // namespace

std::string ItemMarker(const Block& block) {
  switch (block.list) {
    case ListKind::kUnordered:
      return block.depth % 2 ? "\xFE" : "-";
    case ListKind::kOrdered:
      return (block.depth % 2 ? std::to_string(block.number) : Letters(block.number)) + ".";
    default:
      return {};
  }
}

std::vector<LaidLine> LayOutPanel(const Panel& panel, const PageMetrics& metrics,
                                  std::string_view headingPrefix) {
  std::vector<LaidLine> lines;
  Run heading{std::string(headingPrefix) + panel.title, false};
  std::vector<Token> headingTokens = Tokenize({heading});
  for (Token& t : headingTokens) t.style = Style::kHeading;
  LineFiller(metrics, lines, metrics.margin, false).Fill(headingTokens);
  lines.emplace_back();
  const Block* previous = nullptr;
  for (const Block& b : panel.blocks) {
    if (!Shown(b)) continue;
    if (SpaceBefore(b, previous)) lines.emplace_back();
    previous = &b;
    LONG left = metrics.margin + metrics.indent * LONG(b.depth);
    LineFiller filler(metrics, lines, left, b.kind == BlockKind::kLines);
    if (b.kind == BlockKind::kItem) {
      std::string marker = ItemMarker(b);
      if (!marker.empty())
        filler.Lead(left - metrics.indent, marker);
      else if (b.runs.empty())
        filler.Lead(left, {});
    }
    filler.Fill(Tokenize(b.runs));
  }
  return lines;
}

std::string PanelText(const Panel& panel, std::string_view headingPrefix) {
  std::string text = std::string(headingPrefix) + panel.title + "\n";
  const Block* previous = nullptr;
  for (const Block& b : panel.blocks) {
    if (!Shown(b)) continue;
    text += SpaceBefore(b, previous) || !previous ? "\n" : "";
    previous = &b;
    std::string indent(2 * size_t(b.depth), ' ');
    if (b.kind == BlockKind::kItem) {
      std::string marker = ItemMarker(b);
      indent.resize(indent.size() - 2);
      text += indent + (marker.empty() ? "  " : marker + " ");
    } else if (b.kind == BlockKind::kParagraph) {
      text += indent;
    }
    for (const Run& r : b.runs) text += r.text;
    text += "\n";
  }
  return text;
}

}  // namespace pm::help
