// The file form of help libraries: damaged files are refused with the line at fault.
#include <gtest/gtest.h>

#include "help/library_file.h"

namespace pm::help {
namespace {

// Reads the text form of a help library with ParseLibrary and checks either the panels and blocks
// it yields or the line number of the error. This sample must be written exactly as FormatLibrary
// writes it, because the first test compares the two byte for byte after a round trip.
constexpr const char* kGood =
    "PMHELP 1\n"
    "TITLE T\n"
    "PANEL 10 1 ten\n"
    "HEADING Ten\n"
    "PARAGRAPH 0\n"
    "TEXT a\n"
    "EMPHASIS b\n"
    "BREAK\n"
    "ITEM ol 2 3 compact\n"
    "TEXT c\n"
    "PANEL 0 2\n"
    "HEADING No id\n"
    "END\n";

TEST(HelpLibraryFile, ReadsWhatItDescribes) {
  LibraryParse p = ParseLibrary(kGood);
  ASSERT_TRUE(p.ok) << p.errorLine << ": " << p.error;
  ASSERT_EQ(p.library.panels.size(), 2u);
  const Panel& ten = p.library.panels[0];
  EXPECT_EQ(ten.res, 10);
  EXPECT_EQ(ten.name, "ten");
  ASSERT_EQ(ten.blocks.size(), 2u);
  // BREAK makes no run of its own: its newline joins the run before it, so the emphasised "b"
  // becomes "b\n".
  EXPECT_EQ(ten.blocks[0].runs, (std::vector<pm::help::Run>{{"a", false}, {"b\n", true}}));
  EXPECT_EQ(ten.blocks[1].kind, BlockKind::kItem);
  // "ITEM ol 2 3 compact" gives, in order, the list kind, depth 2, number 3 and the compact flag.
  EXPECT_EQ(ten.blocks[1].list, ListKind::kOrdered);
  EXPECT_EQ(ten.blocks[1].depth, 2u);
  EXPECT_EQ(ten.blocks[1].number, 3u);
  EXPECT_TRUE(ten.blocks[1].compact);
  EXPECT_EQ(p.library.panels[1].level, 2u);
  EXPECT_EQ(FormatLibrary(p.library), kGood);
}

TEST(HelpLibraryFile, RefusesDamagedFilesWithTheLineAtFault) {
  struct Case {
    const char* text;
    size_t line;
  } cases[] = {
      {"", 1},
      {"PMHELP 2\nEND\n", 1},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\n", 3},               // cut short: no END
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nEND\nTEXT x\n", 5},  // after the end
      {"PMHELP 1\nTEXT x\nEND\n", 2},                        // text outside a block
      {"PMHELP 1\nPANEL 1 1\nPARAGRAPH 0\nEND\n", 3},        // no heading
      {"PMHELP 1\nPANEL 70000 1\nHEADING A\nEND\n", 2},
      {"PMHELP 1\nPANEL 1 9\nHEADING A\nEND\n", 2},
      {"PMHELP 1\nPANEL 1 1 bad-name\nHEADING A\nEND\n", 2},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nPANEL 1 1\nHEADING B\nEND\n", 4},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nITEM ul 0 1 compact\nEND\n", 4},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nITEM xl 1 1 compact\nEND\n", 4},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nPARAGRAPH 0\nTEXT \x01\nEND\n", 5},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nPARAGRAPH 0\nTEXT \xC3\nEND\n", 5},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nPICTURE x\nEND\n", 4},
      {"PMHELP 1\nPANEL 1 1\nHEADING A\nPARAGRAPH -1\nEND\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LibraryParse p = ParseLibrary(c.text);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.errorLine, c.line) << p.error;
    EXPECT_FALSE(p.error.empty());
  }
}

}  // namespace
}  // namespace pm::help
