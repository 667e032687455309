/*
 * Writes a library as line records and reads such text back. FormatLibrary walks panels, blocks
 * and runs; ParseLibrary hands the text to a Parser, whose Run cuts it into lines and whose Record
 * acts on the keyword. The parser keeps the current panel and block as its state, so a record is
 * accepted only where the ones before it allow it. The first fault ends the parse with its line
 * number and no library.
 */
#include "help/library_file.h"

#include <cctype>
#include <charconv>
#include <set>
#include <vector>

#include "help/text_codec.h"

namespace pm::help {
namespace {

constexpr std::string_view kMagic = "PMHELP 1";
constexpr size_t kMaxLineBytes = 64u << 10;

const char* ListName(ListKind list) {
  switch (list) {
    case ListKind::kOrdered:
      return "ol";
    case ListKind::kSimple:
      return "sl";
    default:
      return "ul";
  }
}

// Breaks lie inside run text, so a run is cut at them: "a\n\nb" gives TEXT a, BREAK, BREAK, TEXT
// b. Empty pieces get no record, and AppendText and AppendBreak put the pieces together again on
// reading.
void WriteRuns(std::string& out, const Block& block) {
  for (const Run& run : block.runs) {
    std::string_view rest = run.text;
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view part = rest.substr(0, end);
      if (!part.empty()) {
        out += run.emphasis ? "EMPHASIS " : "TEXT ";
        out += part;
        out += '\n';
      }
      if (end == std::string_view::npos) break;
      out += "BREAK\n";
      rest.remove_prefix(end + 1);
    }
  }
}

// Splits a record into its blank-separated fields; the text records keep theirs whole.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  // The <= lets a final empty field through: "7 1 " gives "7", "1" and "", and an empty line gives
  // one empty field. Callers can thus refuse stray blanks by count or content.
  for (size_t start = 0; start <= line.size();) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// The whole field must be digits: from_chars takes no plus sign or leading blank, and the end
// check refuses "12x". Ten characters hold the largest uint32_t, and a larger ten-digit value
// fails as out of range. *value is meaningful only on true.
bool Number(std::string_view field, uint32_t max, uint32_t* value) {
  if (field.empty() || field.size() > 10) return false;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), *value);
  return ec == std::errc() && end == field.data() + field.size() && *value <= max;
}

// Text of a record: UTF-8 without control characters.
bool CleanText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    size_t n;
    // Tab is below 0x20 and so is refused as well; empty text passes, so a caller that needs some
    // must check for it.
    if (!DecodeUtf8(text, i, &c, &n) || c < 0x20 || c == 0x7F) return false;
    i += n;
  }
  return true;
}

bool ValidName(std::string_view name) {
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

class Parser {
 public:
  LibraryParse Run(std::string_view text) {
    LibraryParse result;
    if (text.size() > kMaxLibraryBytes) return Failure(result, 1, "the file is too large");
    size_t lineNo = 0;
    bool ended = false;
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      start = end + 1;
      ++lineNo;
      // One CR is dropped so that files with CRLF line ends read the same.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A newline right after END leaves start at the end of the text and stops the loop; anything
      // further, even an empty line, comes here.
      if (ended) return Failure(result, lineNo, "text after END");
      if (line.size() > kMaxLineBytes) return Failure(result, lineNo, "the line is too long");
      if (lineNo == 1) {
        if (line != kMagic) return Failure(result, 1, "not a help library of this version");
        continue;
      }
      if (line == "END") {
        ended = true;
        continue;
      }
      if (const char* fault = Record(line)) return Failure(result, lineNo, fault);
    }
    if (lineNo == 0) return Failure(result, 1, "the file is empty");
    // Without this check a file cut at a line end would pass as a shorter, complete one.
    if (!ended) return Failure(result, lineNo, "the file ends without END: it was cut short");
    // PanelRecord catches a missing HEADING only when another panel follows, so the last panel is
    // checked here.
    if (panel_ && !headed_) return Failure(result, lineNo, "a panel without HEADING");
    result.ok = true;
    result.library = std::move(library_);
    return result;
  }

 private:
  static LibraryParse& Failure(LibraryParse& result, size_t line, const char* what) {
    result.ok = false;
    result.errorLine = line;
    result.error = what;
    return result;
  }

  // Returns what is wrong with the record, or nullptr.
  const char* Record(std::string_view line) {
    size_t blank = line.find(' ');
    std::string_view keyword = line.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? "" : line.substr(blank + 1);
    bool hasRest = blank != std::string_view::npos;
    if (keyword == "TITLE") {
      if (panel_ || titled_) return "TITLE must come once, before the panels";
      if (!CleanText(rest)) return "bad characters in the text";
      titled_ = true;
      library_.title = std::string(rest);
      return nullptr;
    }
    if (keyword == "PANEL") return PanelRecord(Fields(rest), hasRest);
    if (keyword == "HEADING") {
      if (!panel_ || headed_ || !panel_->blocks.empty()) return "HEADING must follow PANEL";
      if (!CleanText(rest) || rest.empty()) return "bad characters in the text";
      headed_ = true;
      panel_->title = std::string(rest);
      return nullptr;
    }
    if (keyword == "PARAGRAPH" || keyword == "LINES" || keyword == "ITEM")
      return BlockRecord(keyword, Fields(rest), hasRest);
    if (keyword == "TEXT" || keyword == "EMPHASIS") {
      if (!block_) return "text outside a block";
      if (!hasRest || !CleanText(rest)) return "bad characters in the text";
      AppendText(*block_, rest, keyword == "EMPHASIS");
      return nullptr;
    }
    if (keyword == "BREAK" && !hasRest) {
      if (!block_) return "text outside a block";
      AppendBreak(*block_);
      return nullptr;
    }
    return "unknown record";
  }

  const char* PanelRecord(const std::vector<std::string_view>& f, bool hasRest) {
    if (panel_ && !headed_) return "a panel without HEADING";
    uint32_t res, level;
    if (!hasRest || f.size() < 2 || f.size() > 3 || !Number(f[0], 0xFFFF, &res) ||
        !Number(f[1], kMaxHeadingLevel, &level) || level == 0)
      return "PANEL needs a resource id, a level from 1 to 6 and an optional name";
    if (f.size() == 3 && (f[2].empty() || !ValidName(f[2]))) return "bad panel name";
    // Zero means no id and may repeat. The set covers one library; the same id in two libraries is
    // allowed, and LibrarySet::FindPanel takes the first.
    if (res && !resIds_.insert(res).second) return "two panels have the same resource id";
    // Growing the vector can move the panels, so panel_ is set anew at once. block_ is cleared
    // below because it belongs to the panel before, and TEXT must wait for a new block.
    library_.panels.push_back({});
    panel_ = &library_.panels.back();
    panel_->res = uint16_t(res);
    panel_->level = level;
    if (f.size() == 3) panel_->name = std::string(f[2]);
    headed_ = false;
    block_ = nullptr;
    return nullptr;
  }

  const char* BlockRecord(std::string_view keyword, const std::vector<std::string_view>& f,
                          bool hasRest) {
    if (!panel_ || !headed_) return "a block outside a panel";
    Block block;
    uint32_t depth = 0;
    if (keyword == "ITEM") {
      uint32_t number;
      // Exactly four fields: "ol 1 3 compact" is item 3 of a compact ordered list at depth 1.
      // Items start at depth 1, while paragraphs and lines may stand at 0.
      if (!hasRest || f.size() != 4 || !Number(f[1], kMaxListDepth, &depth) || depth == 0 ||
          !Number(f[2], 0xFFFF, &number) || number == 0 || (f[3] != "compact" && f[3] != "spaced"))
        return "ITEM needs a list kind, a depth, a number and compact or spaced";
      if (f[0] == "ul")
        block.list = ListKind::kUnordered;
      else if (f[0] == "ol")
        block.list = ListKind::kOrdered;
      else if (f[0] == "sl")
        block.list = ListKind::kSimple;
      else
        return "the list kind is ul, ol or sl";
      block.kind = BlockKind::kItem;
      block.number = number;
      block.compact = f[3] == "compact";
    } else {
      if (!hasRest || f.size() != 1 || !Number(f[0], kMaxListDepth, &depth))
        return "the block needs its list depth";
      block.kind = keyword == "LINES" ? BlockKind::kLines : BlockKind::kParagraph;
    }
    block.depth = depth;
    panel_->blocks.push_back(std::move(block));
    block_ = &panel_->blocks.back();
    return nullptr;
  }

  Library library_;
  Panel* panel_ = nullptr;
  Block* block_ = nullptr;
  bool titled_ = false;
  bool headed_ = false;
  std::set<uint32_t> resIds_;
};

}  // namespace

// Titles and text go out unchecked, and ParseLibrary refuses control characters and empty
// headings, so the caller must supply valid UTF-8 without them.
std::string FormatLibrary(const Library& library) {
  std::string out(kMagic);
  out += '\n';
  if (!library.title.empty()) out += "TITLE " + library.title + "\n";
  for (const Panel& p : library.panels) {
    out += "PANEL " + std::to_string(p.res) + " " + std::to_string(p.level);
    // A nameless panel gets no third field, not even its blank, since the parser refuses an empty
    // name.
    if (!p.name.empty()) out += " " + p.name;
    out += "\nHEADING " + p.title + "\n";
    for (const Block& b : p.blocks) {
      switch (b.kind) {
        case BlockKind::kParagraph:
          out += "PARAGRAPH " + std::to_string(b.depth) + "\n";
          break;
        case BlockKind::kLines:
          out += "LINES " + std::to_string(b.depth) + "\n";
          break;
        case BlockKind::kItem:
          out += std::string("ITEM ") + ListName(b.list) + " " + std::to_string(b.depth) + " " +
                 std::to_string(b.number) + (b.compact ? " compact\n" : " spaced\n");
          break;
      }
      WriteRuns(out, b);
    }
  }
  out += "END\n";
  return out;
}

LibraryParse ParseLibrary(std::string_view text) {
  // A Parser serves one text: its state is not reset and Run moves the library out.
  return Parser().Run(text);
}

}  // namespace pm::help
