// Presentation parameters: stored with the window (also from creation), inherited along the
// owner chain, colour indexes turned into RGB on request, and WM_PRESPARAMCHANGED to the window
// and to the windows that inherit the value.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <pm/pmgpi.h>

#include <cstring>
#include <vector>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using PresParams = WinTest;

// Reads a 4-byte parameter and returns its value; the number of bytes stored goes to `bytes` and
// the id that matched to `found`. When nothing is found the result stays -1, which is none of the
// colours these tests store.
LONG QueryLong(HWND hwnd, ULONG id1, ULONG id2, ULONG fs, ULONG* found, ULONG* bytes) {
  LONG value = -1;
  *bytes = WinQueryPresParam(hwnd, id1, id2, found, sizeof value, &value, fs);
  return value;
}

TEST_F(PresParams, ParametersGivenAtCreationAreKept) {
  // Two PARAM records one after the other: a colour and a font name.
  struct {
    // Counts the bytes that follow it, not itself: 12 for the colour record and 16 for the font
    // record make 28, which is sizeof pp less 4.
    ULONG cb;
    // Each record is an id, a byte count and that many bytes of data, and the next record starts
    // right behind them. The count therefore has to match the data exactly for the second record
    // to be found.
    ULONG id1, cb1;
    LONG rgb;
    ULONG id2, cb2;
    char font[8];
  } pp = {
      sizeof pp - sizeof(ULONG), PP_FOREGROUNDCOLOR, 4, 0x112233, PP_FONTNAMESIZE, 8, "10.Helv"};
  HWND w = WinCreateWindow(HWND_DESKTOP, kRecorder, nullptr, 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                           0, nullptr, &pp);
  ASSERT_NE(w, NULLHANDLE);
  ULONG found = 0, bytes = 0;
  EXPECT_EQ(QueryLong(w, PP_FOREGROUNDCOLOR, 0, 0, &found, &bytes), 0x112233);
  EXPECT_EQ(found, ULONG(PP_FOREGROUNDCOLOR));
  char font[32] = {};
  // The 8 bytes are the 7 characters of the name and its terminator.
  EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0), 8u);
  EXPECT_STREQ(font, "10.Helv");
  // With a buffer of 3 the call returns the bytes it copied, not the 8 that the whole value needs.
  EXPECT_EQ(WinQueryPresParam(w, PP_FONTNAMESIZE, 0, nullptr, 3, font, 0), 3u)
      << "cut to the buffer";
}

TEST_F(PresParams, ValuesAreInheritedAlongTheOwnerChainNearestFirst) {
  HWND grand = Make(WindowSpec{});
  // One spec serves for both windows with its owner changed in between, which gives the chain w,
  // owner, grand.
  WindowSpec spec;
  spec.owner = grand;
  HWND owner = Make(spec);
  spec.owner = owner;
  HWND w = Make(spec);
  HWND child = Make(w, 0, 0, 5, 5);  // a child that w does not own: no inheritance from w
  LONG red = 0xFF0000, blue = 0x0000FF;
  ASSERT_TRUE(WinSetPresParam(grand, PP_BACKGROUNDCOLOR, sizeof red, &red));
  ULONG found, bytes;
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, 0, 0, &found, &bytes), red);
  EXPECT_EQ(bytes, 4u);
  // QPF_NOINHERIT looks at w alone. The value is set only on `grand`, so nothing is found: no
  // bytes, an id of 0 and the -1 untouched.
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, 0, QPF_NOINHERIT, &found, &bytes), -1);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(found, 0u);
  QueryLong(child, PP_BACKGROUNDCOLOR, 0, 0, &found, &bytes);
  EXPECT_EQ(bytes, 0u);
  ASSERT_TRUE(WinSetPresParam(owner, PP_BACKGROUNDCOLOR, sizeof blue, &blue));
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, 0, 0, &found, &bytes), blue) << "the nearest owner";
  // With two ids the nearest window that has either decides, and id1 wins on one window.
  LONG index = CLR_GREEN;
  ASSERT_TRUE(WinSetPresParam(w, PP_BACKGROUNDCOLORINDEX, sizeof index, &index));
  // `owner` has a value for id1, but w itself now has one for id2 and is nearer, so the index
  // wins. It comes back as stored because no conversion flag is given.
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, 0, &found, &bytes), index);
  EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLORINDEX));
  ASSERT_TRUE(WinSetPresParam(w, PP_BACKGROUNDCOLOR, sizeof red, &red));
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, 0, &found, &bytes), red);
  EXPECT_EQ(found, ULONG(PP_BACKGROUNDCOLOR));
  // Once both of its own values are gone, w inherits again and reads the blue of `owner`. A second
  // removal fails because w has nothing left under that id.
  ASSERT_TRUE(WinRemovePresParam(w, PP_BACKGROUNDCOLOR));
  ASSERT_TRUE(WinRemovePresParam(w, PP_BACKGROUNDCOLORINDEX));
  EXPECT_FALSE(WinRemovePresParam(w, PP_BACKGROUNDCOLORINDEX));
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_EQ(QueryLong(w, PP_BACKGROUNDCOLOR, 0, 0, &found, &bytes), blue);
}

TEST_F(PresParams, ColourIndexesComeBackAsRgbWhenAskedFor) {
  HWND w = Make(WindowSpec{});
  struct Case {
    LONG index, rgb;
  } cases[] = {{CLR_RED, 0xFF0000},   {CLR_BLUE, 0x0000FF},     {CLR_BLACK, 0x000000},
               {CLR_WHITE, 0xFFFFFF}, {CLR_PALEGRAY, 0xCCCCCC}, {CLR_DARKGREEN, 0x008000}};
  for (const Case& c : cases) {
    // The cast drops the const of the loop variable, since the parameter is a plain PVOID.
    ASSERT_TRUE(WinSetPresParam(w, PP_FOREGROUNDCOLORINDEX, sizeof c.index, (PVOID)&c.index));
    ULONG found, bytes;
    // id1 is not set on this window yet, so the query falls through to id2 and converts the index.
    // `found` still names the index id although the value is RGB. This has to run before
    // PP_FOREGROUNDCOLOR is set below, because id1 would then win.
    EXPECT_EQ(QueryLong(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, QPF_ID2COLORINDEX, &found,
                        &bytes),
              c.rgb)
        << "index " << c.index;
    EXPECT_EQ(found, ULONG(PP_FOREGROUNDCOLORINDEX));
    EXPECT_EQ(QueryLong(w, PP_FOREGROUNDCOLORINDEX, 0, QPF_ID1COLORINDEX, &found, &bytes), c.rgb);
    EXPECT_EQ(QueryLong(w, PP_FOREGROUNDCOLORINDEX, 0, 0, &found, &bytes), c.index)
        << "without the flag the index itself";
  }
  LONG rgb = 0x123456;
  ASSERT_TRUE(WinSetPresParam(w, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb));
  ULONG found, bytes;
  EXPECT_EQ(
      QueryLong(w, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, QPF_ID2COLORINDEX, &found, &bytes),
      rgb)
      << "an RGB value found through id1 stays as it is";
  LONG bogus = 12345;
  // Storing does not check the index. 12345 is accepted here and refused only when a query asks
  // for its RGB value.
  ASSERT_TRUE(WinSetPresParam(w, PP_BORDERCOLORINDEX, sizeof bogus, &bogus));
  EXPECT_EQ(WinQueryPresParam(w, PP_BORDERCOLORINDEX, 0, &found, 4, &rgb, QPF_ID1COLORINDEX), 0u);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  EXPECT_EQ(WinQueryPresParam(w, PP_BORDERCOLORINDEX, 0, &found, 4, &rgb, 0x100), 0u);
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
}

// `top` owns `inherits` and `hasItsOwn`; `inheritsToo` hangs below the first and `belowOwn` below
// the second. A change at `top` reaches the first branch and stops at `hasItsOwn`, because
// `belowOwn` finds that nearer value first and sees no difference.
TEST_F(PresParams, ChangesAreAnnouncedToTheWindowAndToWhoInheritsFromIt) {
  HWND top = Make(WindowSpec{});
  WindowSpec spec;
  spec.owner = top;
  HWND inherits = Make(spec);
  spec.owner = inherits;
  HWND inheritsToo = Make(spec);
  spec.owner = top;
  HWND hasItsOwn = Make(spec);
  spec.owner = hasItsOwn;
  HWND belowOwn = Make(spec);
  HWND unrelated = Make(WindowSpec{});
  LONG own = 1;
  // Set before the log is cleared, so that the announcement of this value is not counted with
  // those of `top`.
  ASSERT_TRUE(WinSetPresParam(hasItsOwn, PP_FOREGROUNDCOLOR, sizeof own, &own));
  Log().Clear();
  LONG rgb = 0x00FF00;
  ASSERT_TRUE(WinSetPresParam(top, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb));
  std::vector<HWND> told;
  for (const Message& m : Log().Only({WM_PRESPARAMCHANGED})) {
    EXPECT_EQ(LONGFROMMP(m.mp1), ULONG(PP_FOREGROUNDCOLOR));
    told.push_back(m.hwnd);
  }
  // The window that was changed is told first, then the ones that inherit, going down the owner
  // chain.
  EXPECT_EQ(told, (std::vector<HWND>{top, inherits, inheritsToo}));
  (void)belowOwn;
  (void)unrelated;
  Log().Clear();
  ASSERT_TRUE(WinRemovePresParam(top, PP_FOREGROUNDCOLOR));
  // Removal is announced to as many windows as setting was: `top` and the two that inherited from
  // it.
  EXPECT_EQ(Log().Only({WM_PRESPARAMCHANGED}).size(), 3u);
}

}  // namespace
}  // namespace pm::test
