// The text of the Window Data view: each view's units and their order in a row of 16 bytes, the
// rows of a count that is no multiple of 16, units that reach beyond the count, and the text
// limit, after which nothing is added.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_view.h"

namespace zoravent {
namespace {

// Window words as a window holds them, little-endian; reads beyond them give 0, as PM's do.
struct Words {
  std::vector<UCHAR> bytes;
  USHORT Short(LONG at) const {
    if (at < 0 || size_t(at) + 2 > bytes.size()) return 0;
    return USHORT(bytes[at] | bytes[at + 1] << 8);
  }
  ULONG Long(LONG at) const {
    if (at < 0 || size_t(at) + 4 > bytes.size()) return 0;
    return ULONG(Short(at)) | ULONG(Short(at + 2)) << 16;
  }
  static Words OfLongs(const std::vector<ULONG>& longs) {
    Words w;
    for (ULONG l : longs)
      for (int i = 0; i < 4; ++i) w.bytes.push_back(UCHAR(l >> (8 * i)));
    return w;
  }
};

std::string ViewOf(UCHAR view, LONG count, const Words& words) {
  WindowWordReader reader{[&](LONG at) { return words.Short(at); },
                          [&](LONG at) { return words.Long(at); }};
  CHAR text[kDataTextSize];
  std::memset(text, '#', sizeof text);
  size_t length = DataViewText(view, count, reader, text);
  EXPECT_LT(length, kDataTextSize);
  return std::string(text, length);
}

TEST(DataView, EachViewShowsItsUnitsInARowOfSixteenBytes) {
  Words eight = Words::OfLongs({0xA1B2C3D4, 0xE5F6A718});
  struct Case {
    UCHAR view;
    const char* text;
  } cases[] = {
      {kViewBytes, "D4\tC3\tB2\tA1\t18\tA7\tF6\tE5\t\n"},
      {kViewShorts, "C3D4\tA1B2\tA718\tE5F6\t\n"},
      {kViewLongs, "A1B2C3D4\tE5F6A718\t\n"},
      {kViewNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.view));
    EXPECT_EQ(ViewOf(c.view, 8, eight), c.text);
    EXPECT_EQ(ViewOf(c.view, 0, eight), "") << "no window words, no text";
  }
  EXPECT_EQ(DataViewTabStop(kViewBytes), 3);
  EXPECT_EQ(DataViewTabStop(kViewShorts), 5);
  EXPECT_EQ(DataViewTabStop(kViewLongs), 9);
}

TEST(DataView, FortyBytesMakeThreeRowsAndTheLastUnitMayReachBeyondTheCount) {
  std::vector<ULONG> longs;
  for (ULONG i = 0; i < 10; ++i) longs.push_back(0x01020304u * (i + 1));
  Words forty = Words::OfLongs(longs);
  std::string text = ViewOf(kViewLongs, 40, forty);
  EXPECT_EQ(text,
            "01020304\t02040608\t0306090C\t04080C10\t\n"
            "050A0F14\t060C1218\t070E151C\t08101820\t\n"
            "09121B24\t0A141E28\t\n");
  EXPECT_EQ(ViewOf(kViewShorts, 40, forty).substr(41 * 2), "1B24\t0912\t1E28\t0A14\t\n");
  // A count that is no multiple of the unit: the unit starting below it is still read.
  Words odd = Words::OfLongs({0x44332211});
  EXPECT_EQ(ViewOf(kViewBytes, 3, odd), "11\t22\t33\t44\t\n");
  EXPECT_EQ(ViewOf(kViewShorts, 3, odd), "2211\t4433\t\n");
  EXPECT_EQ(ViewOf(kViewLongs, 2, odd), "44332211\t\n");
}

TEST(DataView, TheTextEndsAfterTheLastValueThatFits) {
  Words many;
  many.bytes.resize(4096);
  for (size_t i = 0; i < many.bytes.size(); ++i) many.bytes[i] = UCHAR(i);
  struct Case {
    UCHAR view;
    size_t valueSize;  // characters of one value with its tab
    size_t perRow;     // values in a full row
  } cases[] = {{kViewBytes, 6, 8}, {kViewShorts, 5, 8}, {kViewLongs, 9, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.view));
    std::string text = ViewOf(c.view, 4096, many);
    size_t row = c.valueSize * c.perRow + 1;
    size_t rows = (kDataTextSize - 1) / row;
    size_t rest = kDataTextSize - 1 - rows * row;
    // Whole rows, then as many values as still fit below 4096 characters with the zero.
    size_t values = rest / c.valueSize;
    EXPECT_EQ(text.size(), rows * row + values * c.valueSize);
    EXPECT_LE(text.size(), kDataTextSize - 1);
    EXPECT_EQ(text.back(), values ? '\t' : '\n');
    EXPECT_EQ(text.find('#'), std::string::npos);
  }
}

}  // namespace
}  // namespace zoravent
