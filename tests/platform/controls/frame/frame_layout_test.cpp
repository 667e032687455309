// The frame controls that the creation flags make, with their ids, classes and places (border
// widths, title bar and action bar heights, scroll bars, the client in the rest), and PM's
// protocol around them: WM_QUERYFRAMECTLCOUNT and WM_FORMATFRAME (which a subclass extends),
// WM_UPDATEFRAME, WM_CALCFRAMERECT, WM_SETBORDERSIZE; and the errors of making frames.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/controls/frame/frame_fixture.h"

namespace pm::test {
namespace {

// The buffer starts zeroed, so a failed query gives an empty string, which matches no expected
// class. PM's own classes answer with "#" and a number.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  WinQueryClassName(hwnd, sizeof name, name);
  return name;
}

// The rectangle is in the parent's coordinates with exclusive right and top sides. For a frame
// control that means relative to the frame's lower-left corner, for a frame relative to the
// desktop.
RECTL RectOf(HWND hwnd) {
  SWP swp{};
  EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

void ExpectRect(HWND hwnd, const RECTL& want, const std::string& what) {
  RECTL got = RectOf(hwnd);
  EXPECT_EQ(got.xLeft, want.xLeft) << what;
  EXPECT_EQ(got.yBottom, want.yBottom) << what;
  EXPECT_EQ(got.xRight, want.xRight) << what;
  EXPECT_EQ(got.yTop, want.yTop) << what;
}

// The rectangles follow from the widths. With a sizing border of 4 in 300 by 200, the title row
// spans 176 to 196; the system menu takes 4 to 24, two buttons take 256 to 296, the title bar gets
// what lies between, and the client everything from 4 up to 176.
struct LayoutCase {
  const char* name;
  ULONG fcf;
  ULONG style;  // FS_ style bits the frame gets from the flags
  // Where each frame control is in a frame of 300 by 200; absent ids are not made.
  std::map<USHORT, RECTL> controls;
};

// The system values: sizing border 4, dialog border 3, thin border 1, title bar, min/max
// buttons and action bar 20, scroll bars 16.
const LayoutCase kCases[] = {
    {"sizing border, title row",
     FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX,
     FS_SIZEBORDER,
     {{FID_SYSMENU, {4, 176, 24, 196}},
      {FID_TITLEBAR, {24, 176, 256, 196}},
      {FID_MINMAX, {256, 176, 296, 196}},
      {FID_CLIENT, {4, 4, 296, 176}}}},
    {"dialog border",
     FCF_DLGBORDER | FCF_TITLEBAR,
     FS_DLGBORDER,
     {{FID_TITLEBAR, {3, 177, 297, 197}}, {FID_CLIENT, {3, 3, 297, 177}}}},
    {"thin border, scroll bars",
     FCF_BORDER | FCF_VERTSCROLL | FCF_HORZSCROLL,
     FS_BORDER,
     {{FID_HORZSCROLL, {1, 1, 283, 17}},
      {FID_VERTSCROLL, {283, 17, 299, 199}},
      {FID_CLIENT, {1, 17, 283, 199}}}},
    {"title row without a border",
     FCF_TITLEBAR | FCF_SYSMENU,
     0,
     {{FID_SYSMENU, {0, 180, 20, 200}},
      {FID_TITLEBAR, {20, 180, 300, 200}},
      {FID_CLIENT, {0, 0, 300, 180}}}},
    {"hide and maximize buttons without a title bar",
     FCF_HIDEBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER,
     FS_SIZEBORDER,
     {{FID_MINMAX, {256, 176, 296, 196}}, {FID_CLIENT, {4, 4, 296, 176}}}},
    {"one button",
     FCF_MINBUTTON | FCF_TITLEBAR | FCF_BORDER | FCF_TASKLIST | FCF_NOMOVEWITHOWNER,
     FS_BORDER | FS_TASKLIST | FS_NOMOVEWITHOWNER,
     {{FID_TITLEBAR, {1, 179, 279, 199}},
      {FID_MINMAX, {279, 179, 299, 199}},
      {FID_CLIENT, {1, 1, 299, 179}}}},
    {"nothing but the client", 0, 0, {{FID_CLIENT, {0, 0, 300, 200}}}},
};

// Lists each id the test looks for, not just those a case expects. FID_MENU is in none of the
// cases, so every one of them also checks that no action bar appears.
const std::map<USHORT, std::string> kClasses = {
    {FID_SYSMENU, "#4"},    {FID_TITLEBAR, "#9"},   {FID_MINMAX, "#4"},         {FID_MENU, "#4"},
    {FID_VERTSCROLL, "#8"}, {FID_HORZSCROLL, "#8"}, {FID_CLIENT, kClientClass},
};

TEST_F(FrameTest, CreationFlagsMakeTheFrameControlsInTheirPlaces) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND frame = MakeFrame(c.fcf, 100, 100, 300, 200);
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_EQ(ClassOf(frame), "#1");
    ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    // Only these five bits are compared, so that a bit the flags should not have set shows up,
    // while other style bits stay out of it.
    EXPECT_EQ(style & (FS_SIZEBORDER | FS_DLGBORDER | FS_BORDER | FS_TASKLIST | FS_NOMOVEWITHOWNER),
              c.style);
    for (const auto& [id, cls] : kClasses) {
      HWND control = WinWindowFromID(frame, id);
      auto want = c.controls.find(id);
      if (want == c.controls.end()) {
        EXPECT_EQ(control, NULLHANDLE) << "id " << std::hex << id;
        continue;
      }
      ASSERT_NE(control, NULLHANDLE) << "id " << std::hex << id;
      EXPECT_EQ(ClassOf(control), cls);
      EXPECT_EQ(WinQueryWindow(control, QW_OWNER), frame);
      ExpectRect(control, want->second, "id " + std::to_string(id));
    }
    // The count includes the client, so it equals the number of rectangles the case lists.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, nullptr, nullptr)),
              c.controls.size());
    Run([&] { WinDestroyWindow(frame); });
  }
}

LONG HeightOf(HWND hwnd) {
  RECTL r = RectOf(hwnd);
  return r.yTop - r.yBottom;
}

TEST_F(FrameTest, ResizingPlacesTheControlsAgain) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU, 50,
                         50, 300, 200);
  Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, 420, 260, SWP_SIZE); });
  HWND menu = WinWindowFromID(frame, FID_MENU);
  // The action bar's height is measured and not assumed; the checks then demand that the client
  // loses exactly that much. The title row is at 260 - 4 - 20 = 236, and the two buttons start at
  // 420 - 4 - 40 = 376.
  LONG h = HeightOf(menu);
  ExpectRect(WinWindowFromID(frame, FID_MINMAX), {376, 236, 416, 256}, "min/max");
  ExpectRect(menu, {4, 236 - h, 416, 236}, "menu");
  ExpectRect(WinWindowFromID(frame, FID_CLIENT), {4, 4, 416, 236 - h}, "client");
}

TEST_F(FrameTest, ActionBarTakesTheHeightOfItsRows) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU, 50, 50, 300, 200);
  HWND menu = WinWindowFromID(frame, FID_MENU);
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  // Measured at full width, where both items fit, as the unit for the wrapped bar below.
  LONG oneRow = HeightOf(menu);
  EXPECT_GE(oneRow, WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
  ExpectRect(menu, {0, 180 - oneRow, 300, 180}, "menu");
  ExpectRect(client, {0, 0, 300, 180 - oneRow}, "client");
  // Too narrow for both items: the bar wraps to a second row and the client gives way.
  Run([&] { WinSetWindowPos(frame, NULLHANDLE, 0, 0, 50, 200, SWP_SIZE); });
  LONG twoRows = HeightOf(menu);
  // The top of the bar stays at 180 in both layouts, so the second row grows downwards and comes
  // out of the client's height.
  EXPECT_EQ(twoRows, 2 * oneRow);
  ExpectRect(menu, {0, 180 - twoRows, 50, 180}, "wrapped menu");
  ExpectRect(client, {0, 0, 50, 180 - twoRows}, "client under the wrapped menu");
}

TEST_F(FrameTest, CalcFrameRectGoesBothWays) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MENU | FCF_VERTSCROLL,
                         10, 20, 300, 200);
  LONG bar = HeightOf(WinWindowFromID(frame, FID_MENU));
  RECTL r{10, 20, 310, 220};
  // TRUE turns a frame rectangle into that of its client. The right side is 310 less the border of
  // 4 and the scroll bar of 16, so 290; the top is 220 - 4 - 20, so 196, less the action bar.
  ASSERT_TRUE(WinCalcFrameRect(frame, &r, TRUE));
  // The client's place in the frame's parent: border 4, title row 20, the action bar,
  // vertical scroll bar 16.
  EXPECT_EQ(r.xLeft, 14);
  EXPECT_EQ(r.yBottom, 24);
  EXPECT_EQ(r.xRight, 290);
  EXPECT_EQ(r.yTop, 196 - bar);
  // The real client must agree with the calculation: less the frame's origin (10, 20), the left
  // side 14 becomes 4, the right side 290 becomes 280 and the top 196 becomes 176.
  ExpectRect(WinWindowFromID(frame, FID_CLIENT), {4, 4, 280, 176 - bar}, "client");
  // The inverse starts from the result above, so both directions have to use the same widths to
  // get back to the first rectangle.
  ASSERT_TRUE(WinCalcFrameRect(frame, &r, FALSE));
  EXPECT_EQ(r.xLeft, 10);
  EXPECT_EQ(r.yBottom, 20);
  EXPECT_EQ(r.xRight, 310);
  EXPECT_EQ(r.yTop, 220);
  EXPECT_FALSE(WinCalcFrameRect(frame, nullptr, TRUE));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INVALID_PARAMETERS);
}

// A status line below the client, added the way PM programs do it: one more control counted,
// and its place taken from the client's after the frame's own formatting.
constexpr USHORT kStatusId = 0x9000;
// The frame's own procedure, to which StatusFrameProc passes everything it does not change.
PFNWP gFrameProc = nullptr;

// The two answers belong together: the frame makes its SWP array as long as the count says, so the
// extra entry at swp[n] exists only because the count was raised by one.
MRESULT EXPENTRY StatusFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUERYFRAMECTLCOUNT)
    return MRFROMSHORT(SHORT1FROMMR(gFrameProc(hwnd, msg, mp1, mp2)) + 1);
  if (msg != WM_FORMATFRAME) return gFrameProc(hwnd, msg, mp1, mp2);
  // The frame's formatting runs first, since it fills the entries, the client's among them, that
  // are adjusted below.
  USHORT n = SHORT1FROMMR(gFrameProc(hwnd, msg, mp1, mp2));
  auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
  for (USHORT i = 0; i < n; ++i) {
    if (WinQueryWindowUShort(swp[i].hwnd, QWS_ID) != FID_CLIENT) continue;
    // Copying the client's entry gives the status line the same left side, width, bottom and
    // flags. With the client at y 1 and 78 high, the status line gets y 1 and height 10, and the
    // client is left with y 11 and height 68.
    swp[n] = swp[i];
    swp[n].hwnd = WinWindowFromID(hwnd, kStatusId);
    swp[n].cy = 10;
    swp[i].y += 10;
    swp[i].cy -= 10;
  }
  return MRFROMSHORT(n + 1);
}

TEST_F(FrameTest, ASubclassAddsAControlThroughFormatFrame) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_BORDER, 10, 10, 200, 100, WS_VISIBLE, &client);
  HWND status = 0;
  Run([&] {
    // Made without a size: its place comes from the formatting alone.
    status = WinCreateWindow(frame, kClientClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                             kStatusId, nullptr, nullptr);
    gFrameProc = WinSubclassWindow(frame, StatusFrameProc);
    // Subclassing by itself moves nothing; this message makes the frame count and format its
    // controls again, now through the new procedure.
    WinSendMsg(frame, WM_UPDATEFRAME, nullptr, nullptr);
  });
  ASSERT_NE(status, NULLHANDLE);
  ExpectRect(status, {1, 1, 199, 11}, "status line");
  ExpectRect(client, {1, 11, 199, 79}, "client");
}

TEST_F(FrameTest, UpdateFrameMakesRoomForAMenuLoadedLater) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 10, 10, 200, 150, WS_VISIBLE, &client);
  ExpectRect(client, {4, 4, 196, 126}, "client before");
  HWND menu = 0;
  Run([&] {
    menu = WinLoadMenu(frame, NULLHANDLE, kResourceId);
    // Loading the menu makes the window but leaves the layout as it was. The flag tells the frame
    // which control has changed.
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  });
  ASSERT_EQ(menu, WinWindowFromID(frame, FID_MENU));
  // The client's top was 150 - 4 - 20 = 126; the menu now hangs from there and the client ends
  // below it.
  LONG h = HeightOf(menu);
  ExpectRect(menu, {4, 126 - h, 196, 126}, "menu");
  ExpectRect(client, {4, 4, 196, 126 - h}, "client after");
}

TEST_F(FrameTest, SetBorderSizeReplacesTheBorderOfTheStyle) {
  HWND client = 0;
  HWND frame = MakeFrame(FCF_SIZEBORDER, 10, 10, 200, 150, WS_VISIBLE, &client);
  POINTL border{};
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYBORDERSIZE, &border, nullptr));
  EXPECT_EQ(border.x, 4);
  EXPECT_EQ(border.y, 4);
  // The width and the height differ so that swapping them would show: the client becomes 7 to 200
  // - 7 across and 2 to 150 - 2 up.
  Run([&] { WinSendMsg(frame, WM_SETBORDERSIZE, MPFROMSHORT(7), MPFROMSHORT(2)); });
  ExpectRect(client, {7, 2, 193, 148}, "client");
  ASSERT_TRUE(WinSendMsg(frame, WM_QUERYBORDERSIZE, &border, nullptr));
  EXPECT_EQ(border.x, 7);
  EXPECT_EQ(border.y, 2);
}

TEST_F(FrameTest, FrameDataOfWinCreateWindowMakesTheControls) {
  HWND frame = 0;
  Run([&] {
    // The flags in the creation data choose the controls, while the border comes from the window
    // style. With a dialog border of 3, the title row lies from 77 to 97 in a height of 100.
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", FS_DLGBORDER | WS_VISIBLE, 10, 10,
                            150, 100, NULLHANDLE, HWND_TOP, 5, &data, nullptr);
  });
  ASSERT_NE(frame, NULLHANDLE);
  ExpectRect(WinWindowFromID(frame, FID_SYSMENU), {3, 77, 23, 97}, "system menu");
  ExpectRect(WinWindowFromID(frame, FID_TITLEBAR), {23, 77, 147, 97}, "title bar");
  // This way of creating a frame makes no client; that is left to the program.
  EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), NULLHANDLE);

  HWND bad = 0;
  Run([&] {
    // The first field states the size of the record. 4 is less than the whole structure, so
    // creation must fail instead of reading fields that were not given.
    FRAMECDATA shortData{4, FCF_TITLEBAR, 0, 0};
    bad = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 6,
                          &shortData, nullptr);
  });
  EXPECT_EQ(bad, NULLHANDLE);
}

TEST_F(FrameTest, ShellPositionCascadesFromTheTopLeft) {
  HWND frames[2] = {};
  Run([&] {
    for (HWND& f : frames) {
      ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_SHELLPOSITION;
      f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, kClientClass, "Placed", 0, NULLHANDLE,
                             0, nullptr);
    }
  });
  ASSERT_NE(frames[1], NULLHANDLE);
  // A step of the title bar and the border, on three fifths of the 1024 by 768 screen.
  LONG step = 20 + 4, cx = 1024 * 3 / 5, cy = 768 * 3 / 5;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    RECTL r = RectOf(frames[i]);
    EXPECT_EQ(r.xLeft, step * (i + 1));
    EXPECT_EQ(r.yTop, 768 - step * (i + 1));
    EXPECT_EQ(r.xRight - r.xLeft, cx);
    EXPECT_EQ(r.yTop - r.yBottom, cy);
  }
  // A frame made visible is the active one.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frames[1]);
}

TEST_F(FrameTest, StdWindowFailsCleanlyOnBadArguments) {
  struct Bad {
    const char* name;
    ULONG fcf;
    PCSZ clientClass;
    ULONG idResources;
    bool flagsGiven;
    ERRORID error;
  };
  const Bad cases[] = {
      {"no flags", 0, kClientClass, kResourceId, false, PMERR_INVALID_PARAMETERS},
      {"menu that does not exist", FCF_MENU, kClientClass, 99, true, PMERR_RESOURCE_NOT_FOUND},
      {"icon that does not exist", FCF_ICON, kClientClass, 99, true, PMERR_RESOURCE_NOT_FOUND},
      {"unknown client class", FCF_TITLEBAR, "NoSuchClass", kResourceId, true,
       PMERR_INVALID_PARAMETERS},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start with a value other than NULLHANDLE, so the checks prove that the failing call
    // returned null and also cleared the client handle.
    HWND frame = 1, client = 1;
    ERRORID error = 0;
    ULONG before = 0, after = 0;
    Run([&] {
      // With no buffer the call just returns the number of entries. FCF_TASKLIST is added to the
      // flags, so an entry left over from a failed frame would raise that number.
      before = WinQuerySwitchList(Hab(), nullptr, 0);
      ULONG fcf = c.fcf | FCF_TASKLIST;
      frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, c.flagsGiven ? &fcf : nullptr,
                                 c.clientClass, "Bad", 0, NULLHANDLE, c.idResources, &client);
      // The last error belongs to the calling thread, so it is read inside the task and before
      // another call can replace it.
      error = ERRORIDERROR(WinGetLastError(0));
      after = WinQuerySwitchList(Hab(), nullptr, 0);
    });
    EXPECT_EQ(frame, NULLHANDLE);
    EXPECT_EQ(client, NULLHANDLE);
    EXPECT_EQ(error, c.error);
    // Nothing of the frame is left behind.
    EXPECT_EQ(after, before);
  }
  // A frame window could be left behind without a switch list entry, so the desktop's children are
  // searched for the frame class as well.
  HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
  int frames = 0;
  for (HWND h; (h = WinGetNextWindow(e));) frames += ClassOf(h) == "#1";
  WinEndEnumWindows(e);
  EXPECT_EQ(frames, 0);
}

}  // namespace
}  // namespace pm::test
