// A help library in memory: its panels, each a heading and blocks of text, and the lookups the
// help manager makes in one or more libraries (by resource id, by name, the index of titles and
// the contents in heading order). Pure data: no files, no windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pm::help {

inline constexpr uint32_t kMaxHeadingLevel = 6;
inline constexpr uint32_t kMaxListDepth = 16;

// A piece of text drawn one way. '\n' inside it ends a line where the source asked for one.
struct Run {
  std::string text;
  bool emphasis = false;

  bool operator==(const Run&) const = default;
};

enum class BlockKind : uint8_t { kParagraph, kItem, kLines };
enum class ListKind : uint8_t { kNone, kUnordered, kOrdered, kSimple };

// A paragraph, a list item or a block of lines whose breaks and blanks are kept as written.
struct Block {
  BlockKind kind = BlockKind::kParagraph;
  ListKind list = ListKind::kNone;  // the list an item belongs to
  uint32_t depth = 0;               // list nesting; paragraphs inside an item share its depth
  uint32_t number = 0;              // 1-based place of an item in its list
  bool compact = false;             // an item of a compact list: no blank line before it
  std::vector<Run> runs;

  bool operator==(const Block&) const = default;
};

// Adds text to a block so that a block has one form only: text joins the last run when that is
// drawn the same way, and a line break always joins the run before it.
void AppendText(Block& block, std::string_view text, bool emphasis);
void AppendBreak(Block& block);

struct Panel {
  uint16_t res = 0;    // 0: the panel has no resource id
  std::string name;    // the id= or name= of its heading; empty: none
  uint32_t level = 1;  // 1 for :h1 and so on: its place in the contents
  std::string title;
  std::vector<Block> blocks;

  bool operator==(const Panel&) const = default;
};

struct Library {
  std::string title;
  std::vector<Panel> panels;  // in source order, which is the order of the contents

  bool operator==(const Library&) const = default;
};

// The libraries of a help instance, searched in the order they were named.
class LibrarySet {
 public:
  LibrarySet() = default;
  explicit LibrarySet(std::vector<Library> libraries) : libraries_(std::move(libraries)) {}

  bool Empty() const { return libraries_.empty(); }
  const std::vector<Library>& Libraries() const { return libraries_; }
  // The title of the first library that has one.
  std::string Title() const;

  const Panel* FindPanel(uint16_t res) const;
  // Names compare without regard to case, as the help compiler treats them.
  const Panel* FindPanelByName(std::string_view name) const;

  // Every panel, by title (without regard to case; equal titles keep the library order).
  std::vector<const Panel*> Index() const;
  // Every panel in heading order, library after library.
  std::vector<const Panel*> Contents() const;

 private:
  std::vector<Library> libraries_;
};

}  // namespace pm::help
