// Help tables copied out of the application: subtables, entry sizes, and tables whose memory
// ends before they do.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "help/help_table.h"

namespace pm::help {
namespace {

// Copies help tables with HelpTable::Copy, then looks up windows with Entry and controls with
// PanelOf. Copy returns 0 or an HMERR_ code, and a refused table must leave the target unchanged.
// A help table ends with a zero id; a subtable starts with the number of values per entry and ends
// with a zero in place of the next id.
TEST(HelpTables, CopyFindsPanelsOfControlsAndTheFirstEntryWins) {
  // Entries of four values: 301, 302 and 302 again are ids, each followed by its panel and two
  // values of the application's own. Stepping by two would wrongly take 7 for an id.
  HELPSUBTABLE wide[] = {4, 301, 1201, 7, 7, 302, 1202, 8, 8, 302, 1221, 9, 9, 0};
  HELPSUBTABLE empty[] = {2, 0};
  // 108 appears twice; the first entry, with panel 1006, must hide the one with panel 9.
  HELPTABLE table[] = {
      {108, wide, 1006}, {103, empty, 1001}, {110, nullptr, 0}, {108, nullptr, 9}, {0, nullptr, 0}};
  HelpTable copy;
  ASSERT_EQ(HelpTable::Copy(table, &copy), 0u);
  const TableEntry* mode = copy.Entry(108);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->extPanel, 1006);
  EXPECT_EQ(HelpTable::PanelOf(*mode, 301), 1201);
  EXPECT_EQ(HelpTable::PanelOf(*mode, 302), 1202) << "the first of two entries for a control";
  EXPECT_EQ(HelpTable::PanelOf(*mode, 7), 0) << "values after the panel are not ids";
  ASSERT_TRUE(copy.Entry(103));
  EXPECT_TRUE(copy.Entry(103)->items.empty());
  // An entry with neither subtable nor extended panel is still found, unlike the missing 999.
  ASSERT_TRUE(copy.Entry(110));
  EXPECT_EQ(copy.Entry(999), nullptr);
}

TEST(HelpTables, TablesThatRunIntoUnreadableMemoryAreRefused) {
  // Two pages, the second unreadable: a table or subtable placed at the end of the first runs
  // into it when its end is missing.
  long page = sysconf(_SC_PAGESIZE);
  auto* base = static_cast<uint8_t*>(
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  uint8_t* pageEnd = base + page;

  // Two entries fill the page to its last byte, so reading a third one touches the protected page.
  auto* table = reinterpret_cast<HELPTABLE*>(pageEnd - 2 * sizeof(HELPTABLE));
  table[0] = {104, nullptr, 1};
  table[1] = {105, nullptr, 2};  // no zero entry before the page ends
  HelpTable copy;
  EXPECT_EQ(HelpTable::Copy(table, &copy), HMERR_HELPTABLE_UNDEFINE);

  // Size 2 and two pairs make five values; the missing zero would be the first value on the
  // unreadable page.
  auto* sub = reinterpret_cast<HELPSUBTABLE*>(pageEnd - 5 * sizeof(HELPSUBTABLE));
  const HELPSUBTABLE unended[] = {2, 211, 1101, 212, 1102};
  std::memcpy(sub, unended, sizeof unended);
  HELPTABLE withSub[] = {{104, sub, 1}, {0, nullptr, 0}};
  EXPECT_EQ(HelpTable::Copy(withSub, &copy), HMERR_INVALID_HELPSUBITEM_SIZE);

  // One value per entry cannot hold both an id and a panel.
  HELPSUBTABLE tooSmall[] = {1, 211, 0};
  HELPTABLE withSmall[] = {{104, tooSmall, 1}, {0, nullptr, 0}};
  EXPECT_EQ(HelpTable::Copy(withSmall, &copy), HMERR_INVALID_HELPSUBITEM_SIZE);
  // Here even the entry size lies in unreadable memory.
  HELPTABLE withWild[] = {{104, reinterpret_cast<PHELPSUBTABLE>(pageEnd), 1}, {0, nullptr, 0}};
  EXPECT_EQ(HelpTable::Copy(withWild, &copy), HMERR_INVALID_HELPSUBITEM_SIZE);
  EXPECT_TRUE(copy.Empty()) << "a refused table leaves the copy as it was";
  munmap(base, 2 * page);
}

TEST(HelpTables, AResourceIdStandsInTheTablePointerWithTheHighBitsSet) {
  EXPECT_EQ(ResourceIdOf(reinterpret_cast<const HELPTABLE*>(ULONG_PTR(0xFFFF03E8))), 1000);
  // MAKELONG gives a signed value, which widens to a pointer with its sign.
  EXPECT_EQ(ResourceIdOf(reinterpret_cast<const HELPTABLE*>(MAKELONG(1000, 0xFFFF))), 1000);
  EXPECT_EQ(ResourceIdOf(reinterpret_cast<const HELPTABLE*>(ULONG_PTR(0xFFFFFFFFFFFF03E8))), 1000);
  EXPECT_FALSE(ResourceIdOf(reinterpret_cast<const HELPTABLE*>(ULONG_PTR(0x1FFFF03E8))));
  EXPECT_FALSE(ResourceIdOf(reinterpret_cast<const HELPTABLE*>(ULONG_PTR(0xFFFFFFFF7FFF03E8))));
  HELPTABLE real[] = {{0, nullptr, 0}};
  EXPECT_FALSE(ResourceIdOf(real));
}

}  // namespace
}  // namespace pm::help
