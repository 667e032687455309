// Setting a help panel on the page: word wrapping, list markers hanging before their items,
// blanks kept in lines blocks, the space between blocks, and the panel as text.
#include <gtest/gtest.h>

#include "help/panel_layout.h"

namespace pm::help {
namespace {

// Every character is 10 pels wide; the page leaves 12 characters between its margins.
PageMetrics Page() {
  PageMetrics m;
  m.width = 140;
  m.margin = 10;
  m.indent = 30;
  m.measure = [](std::string_view text, Style) { return LONG(text.size()) * 10; };
  return m;
}

Block Text(BlockKind kind, std::vector<Run> runs, uint32_t depth = 0) {
  Block b;
  b.kind = kind;
  b.depth = depth;
  b.runs = std::move(runs);
  return b;
}

Block Item(ListKind list, uint32_t number, bool compact, const char* text, uint32_t depth = 1) {
  Block b = Text(BlockKind::kItem, {{text, false}}, depth);
  b.list = list;
  b.number = number;
  b.compact = compact;
  return b;
}

// Each line as "x:text|x:text" so that a test sees places and breaks at once.
std::vector<std::string> Lines(const std::vector<LaidLine>& lines) {
  std::vector<std::string> out;
  for (const LaidLine& l : lines) {
    std::string s;
    for (const Piece& p : l.pieces)
      s += (s.empty() ? "" : "|") + std::to_string(p.x) + ":" + p.text;
    out.push_back(s);
  }
  return out;
}

TEST(HelpPanelLayout, WrapsWordsAndHangsListMarkers) {
  Panel p;
  p.title = "Title";
  p.blocks.push_back(Text(BlockKind::kParagraph, {{"one two three ", false}, {"four", true}}));
  p.blocks.push_back(Item(ListKind::kUnordered, 1, true, "alpha be gamma"));
  p.blocks.push_back(Item(ListKind::kUnordered, 2, true, "delta"));
  p.blocks.push_back(Item(ListKind::kOrdered, 2, false, "x", 2));
  p.blocks.push_back(Text(BlockKind::kParagraph, {{"abcdefghijklmnopqrstuvwxyz", false}}));
  p.blocks.push_back(Text(BlockKind::kLines, {{"  a   b\nc", false}}));
  EXPECT_EQ(Lines(LayOutPanel(p, Page())),
            (std::vector<std::string>{
                "10:Title",
                "",
                "10:one two",  // "one two three" is 13 characters: "three" goes on
                "10:three |70:four",
                "",
                "10:\xFE|40:alpha be",  // the second line starts under the text, not the marker
                "40:gamma",
                "10:\xFE|40:delta",  // a compact list has no blank line between its items
                "",
                "40:b.|70:x",  // second level numbers are letters
                "",
                "10:abcdefghijkl",  // a word wider than the page is cut where it must be
                "10:mnopqrstuvwx",
                "10:yz",
                "",
                "10:  a   b",  // lines blocks keep their blanks and breaks
                "10:c",
            }));
}

TEST(HelpPanelLayout, PanelTextIsTheHeadingAndTheBlocksAsOnThePage) {
  Panel p;
  p.title = "Keys";
  p.blocks.push_back(Text(BlockKind::kParagraph, {{"Use ", false}, {"F1", true}, {".", false}}));
  p.blocks.push_back(Item(ListKind::kOrdered, 1, true, "first"));
  p.blocks.push_back(Item(ListKind::kOrdered, 2, true, "second"));
  p.blocks.push_back(Text(BlockKind::kParagraph, {{"inside", false}}, 1));
  p.blocks.push_back(Text(BlockKind::kParagraph, {}));  // an empty paragraph takes no room
  p.blocks.push_back(Text(BlockKind::kLines, {{"a  b\nc", false}}));
  EXPECT_EQ(PanelText(p, "[7] "),
            "[7] Keys\n\nUse F1.\n\n1. first\n2. second\n\n  inside\n\na  b\nc\n");
}

}  // namespace
}  // namespace pm::help
