// WinSizeFrame, DlgQueryDlgScale and SwitchListItemQuery against real frames, fonts and switch
// lists of the platform.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <cstring>
#include <string>
#include <vector>

#include "helper_fixture.h"

namespace {

using vimb::test::HelperTest;

LONG Sys(LONG id) {
  return WinQuerySysValue(HWND_DESKTOP, id);
}

// The width of a text in a window's presentation space, as the platform measures it.
LONG WidthIn(HWND hwnd, const std::string& text) {
  HPS hps = WinGetPS(hwnd);
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
  WinReleasePS(hps);
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

class WinSizeFrameTest : public HelperTest {
 protected:
  HWND MakeFrame(ULONG flags, const char* title, const std::vector<const char*>& menuItems = {}) {
    HWND frame = NULLHANDLE;
    Call([&] {
      ULONG create = flags;
      frame =
          WinCreateStdWindow(HWND_DESKTOP, 0, &create, nullptr, title, 0, NULLHANDLE, 0, nullptr);
      WinSetWindowPos(frame, NULLHANDLE, 40, 30, 300, 200, SWP_MOVE | SWP_SIZE);
      if (menuItems.empty()) return;
      std::vector<EMUMENUITEM> items;
      for (size_t i = 0; i < menuItems.size(); ++i)
        items.push_back({menuItems[i], USHORT(100 + i), MIS_TEXT, 0, 0});
      EMUMENUTEMPLATE bar = {1, 437, ULONG(items.size()), items.data()};
      WinCreateMenu(frame, &bar);
    });
    EXPECT_TRUE(frame);
    return frame;
  }
  FRAMEPLACE Place(HWND frame, SHORT percent, SHORT cxMin, SHORT cyMin) {
    FRAMEPLACE place{-1, -1, -1, -1};
    ULONG_PTR result = 0;
    Call([&] { result = WinSizeFrame(frame, percent, cxMin, cyMin, &place); });
    EXPECT_EQ(result, ULONG_PTR(&place)) << "the placement is the result";
    return place;
  }
  static FRAMEPLACE Centred(LONG cx, LONG cy, LONG percent = 50) {
    return {Sys(SV_CXSCREEN) / 2 - cx / 2, Sys(SV_CYSCREEN) * percent / 100 - cy / 2, cx, cy};
  }
  static void ExpectPlace(const FRAMEPLACE& got, const FRAMEPLACE& want, const char* what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.cx, want.cx) << what;
    EXPECT_EQ(got.cy, want.cy) << what;
  }
};

TEST_F(WinSizeFrameTest, ASmallDialogKeepsItsSizeCentredOnTheScreen) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "Mode");
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  ExpectPlace(Place(frame, 50, SHORT(swp.cx), SHORT(swp.cy)), Centred(swp.cx, swp.cy), "dialog");
}

TEST_F(WinSizeFrameTest, TheTitleAndTheActionBarSetTheWidth) {
  const LONG buttons = 2 * Sys(SV_CXMINMAXBUTTON);
  const LONG sizeBorder = 2 * Sys(SV_CXSIZEBORDER), sizeBorderY = 2 * Sys(SV_CYSIZEBORDER);
  const std::string title = "A title far wider than the smallest width the caller asks for";

  HWND titled = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, title.c_str());
  LONG cx = buttons + sizeBorder + WidthIn(titled, title);
  ExpectPlace(Place(titled, 50, 50, 10), Centred(cx, sizeBorderY + Sys(SV_CYTITLEBAR)), "title");

  // The min/max buttons add one more button's width; the action bar its items and its height.
  const std::vector<const char*> items = {"~Application settings", "~Debugger settings",
                                          "~Windows list", "~Help"};
  HWND barred = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER, "M", items);
  HWND bar = WinWindowFromID(barred, FID_MENU);
  ASSERT_TRUE(bar);
  LONG menuWidth = 0;
  for (const char* item : items) menuWidth += WidthIn(bar, item);
  ASSERT_GT(menuWidth, WidthIn(barred, "M"));
  cx = buttons + Sys(SV_CXMINMAXBUTTON) + sizeBorder + menuWidth;
  LONG cy = sizeBorderY + Sys(SV_CYTITLEBAR) + Sys(SV_CYMENU);
  ExpectPlace(Place(barred, 50, 50, 10), Centred(cx, cy), "action bar");

  // A thin border without any title bar control: no title height.
  HWND bordered = MakeFrame(FCF_BORDER, "");
  cx = buttons + 2 * Sys(SV_CXBORDER);
  ExpectPlace(Place(bordered, 50, 0, 0), Centred(cx, 2 * Sys(SV_CYBORDER)), "border");
}

TEST_F(WinSizeFrameTest, ThePercentPlacesTheFrameUpTheScreen) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, "Up");
  const LONG cyScreen = Sys(SV_CYSCREEN), cxScreen = Sys(SV_CXSCREEN);
  struct Case {
    SHORT percent;
    LONG y;
  } cases[] = {
      {50, cyScreen / 2 - 100},
      {25, cyScreen / 4 - 100},
      {0, -100},  // no lower bound
      {-20, -100},
      {100, cyScreen - 200},  // the top edge stops it
      {250, cyScreen - 200},
  };
  for (const Case& c : cases) {
    FRAMEPLACE place = Place(frame, c.percent, 300, 200);
    EXPECT_EQ(place.y, c.y) << c.percent;
    EXPECT_EQ(place.x, cxScreen / 2 - 150) << c.percent;
  }
  // Wider than the screen: the right edge holds, the left goes off the screen.
  FRAMEPLACE wide = Place(frame, 50, SHORT(cxScreen + 400), 200);
  EXPECT_EQ(wide.cx, cxScreen + 400);
  EXPECT_EQ(wide.x, -400);
}

TEST_F(WinSizeFrameTest, WithoutAPlacementTheFrameIsPlacedShownAndActivated) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "Shown");
  ASSERT_FALSE(WinIsWindowVisible(frame));
  ULONG_PTR result = 0;
  Call([&] { result = WinSizeFrame(frame, 30, 320, 180, nullptr); });
  EXPECT_EQ(result, ULONG_PTR(TRUE));
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  FRAMEPLACE want = Centred(320, 180, 30);
  ExpectPlace(FRAMEPLACE{swp.x, swp.y, swp.cx, swp.cy}, want, "placed");
  EXPECT_TRUE(WinIsWindowVisible(frame));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

class DlgQueryDlgScaleTest : public HelperTest {};

TEST_F(DlgQueryDlgScaleTest, IsTheAverageWidthAndEmHeightOfTheWindowsFont) {
  for (const char* font : {"8.Helv", "12.Courier"}) {
    HWND list = NULLHANDLE, reference = NULLHANDLE;
    ULONG scale = 0;
    FONTMETRICS metrics{};
    Call([&] {
      list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 100, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
      reference = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", SS_TEXT, 0, 0, 10, 10, NULLHANDLE,
                                  HWND_TOP, 2, nullptr, nullptr);
      for (HWND hwnd : {list, reference})
        WinSetPresParam(hwnd, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1), PVOID(font));
      scale = DlgQueryDlgScale(list);
      HPS hps = WinGetPS(reference);
      GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
      WinReleasePS(hps);
    });
    ASSERT_GT(metrics.lAveCharWidth, 0) << font;
    EXPECT_EQ(LONG(SHORT1FROMMP(MPFROMLONG(scale))), metrics.lAveCharWidth) << font;
    EXPECT_EQ(LONG(SHORT2FROMMP(MPFROMLONG(scale))), metrics.lEmHeight) << font;
    // The dialog manager's unit of the same font: four horizontal dialog units are one
    // average character.
    POINTL four{4, 0};
    ASSERT_TRUE(WinMapDlgPoints(list, &four, 1, TRUE));
    EXPECT_EQ(LONG(SHORT1FROMMP(MPFROMLONG(scale))), four.x) << font;
  }
}

TEST_F(DlgQueryDlgScaleTest, AWindowWithoutAPresentationSpaceIsReported) {
  ULONG scale = 1;
  CallReporting([&] { scale = DlgQueryDlgScale(HWND(0x8765ffff)); }, "DlgQueryDlgScale", 1);
  EXPECT_EQ(scale, 0u);
}

class SwitchListItemQueryTest : public HelperTest {};

TEST_F(SwitchListItemQueryTest, FindsAProgramOfAnotherProcessInAnyCase) {
  EXPECT_EQ(SwitchListItemQuery(UiHab(), "Quenmarks' Zoravent"), HSWITCH(0))
      << "the switch list is empty";
  pid_t other = SpawnVimbChild({"switch_entry", "Other Program"});
  pid_t child = SpawnVimbChild({"switch_entry", "Quenmarks' Zoravent"});
  ASSERT_GT(child, 0);
  ASSERT_GT(other, 0);
  HSWITCH entry = NULLHANDLE;
  ASSERT_TRUE(pm::test::WaitUntil([&] { return (entry = WinQuerySwitchHandle(0, child)) != 0; }));
  ASSERT_TRUE(pm::test::WaitUntil([&] { return WinQuerySwitchHandle(0, other) != 0; }));

  for (PCSZ title : {"Quenmarks' Zoravent", "QUENMARKS' ZORAVENT", "quenmarks' zoravent"})
    EXPECT_EQ(SwitchListItemQuery(UiHab(), title), entry) << title;
  for (PCSZ title : {"Quenmarks' Zoraven", "Quenmarks' Zoravent ", "", "Zoravent"})
    EXPECT_EQ(SwitchListItemQuery(UiHab(), title), HSWITCH(0)) << "'" << title << "'";
  EXPECT_EQ(SwitchListItemQuery(UiHab(), nullptr), HSWITCH(0));
}

}  // namespace
