// Minimizing, maximizing and restoring frames, through WM_SYSCOMMAND, the min/max buttons and
// the title bar's double click: the places of each state, the restore place in the frame words,
// the icon, the buttons and system menu that follow the state; and owned frames, which move with
// their owner (unless FS_NOMOVEWITHOWNER) and hide with its icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "gpi/framebuffer.h"
#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

constexpr ULONG kSizable = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;

struct Place {
  LONG x, y, cx, cy;
  ULONG state;  // WS_MINIMIZED or WS_MAXIMIZED or 0
};

void ExpectPlace(HWND frame, const Place& want) {
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, want.x);
  EXPECT_EQ(swp.y, want.y);
  EXPECT_EQ(swp.cx, want.cx);
  EXPECT_EQ(swp.cy, want.cy);
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), want.state);
}

bool HasItem(HWND menu, USHORT id) {
  return SHORT(SHORT1FROMMR(
             WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(id, TRUE), nullptr))) != MIT_NONE;
}

bool Enabled(HWND menu, USHORT id) {
  return !LONGFROMMR(
      WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMLONG(MIA_DISABLED)));
}

// The screen is 1024 by 768; a maximized frame's sizing border lies just outside it, and icons
// of 40 by 40, each with its title in a band of 112 beside it, line up from the bottom left, 8
// pels apart.
const Place kNormal{100, 100, 300, 200, 0};
const Place kMaximized{-4, -4, 1032, 776, WS_MAXIMIZED};
const Place kMinimized{8, 8, 152, 40, WS_MINIMIZED};

class StateTest : public FrameTest {
 protected:
  void Command(HWND frame, USHORT command) {
    Run([&] {
      WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
  }
};

TEST_F(StateTest, SysCommandsMinimizeMaximizeAndRestore) {
  HWND client = 0;
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, &client);
  HWND minmax = WinWindowFromID(frame, FID_MINMAX);
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);

  Command(frame, SC_MAXIMIZE);
  ExpectPlace(frame, kMaximized);
  EXPECT_EQ(SHORT(WinQueryWindowUShort(frame, QWS_XRESTORE)), 100);
  EXPECT_EQ(SHORT(WinQueryWindowUShort(frame, QWS_YRESTORE)), 100);
  EXPECT_EQ(SHORT(WinQueryWindowUShort(frame, QWS_CXRESTORE)), 300);
  EXPECT_EQ(SHORT(WinQueryWindowUShort(frame, QWS_CYRESTORE)), 200);
  // The client fills the screen below the title bar.
  SWP c{};
  WinQueryWindowPos(client, &c);
  EXPECT_EQ(c.cx, 1024);
  EXPECT_EQ(c.cy, 768 - 20);
  EXPECT_TRUE(HasItem(minmax, SC_RESTORE));
  EXPECT_FALSE(HasItem(minmax, SC_MAXIMIZE));
  EXPECT_FALSE(Enabled(sysmenu, SC_MAXIMIZE));
  EXPECT_FALSE(Enabled(sysmenu, SC_MOVE));
  EXPECT_FALSE(Enabled(sysmenu, SC_SIZE));
  EXPECT_TRUE(Enabled(sysmenu, SC_RESTORE));

  // Minimized from maximized, a restore maximizes again.
  Command(frame, SC_MINIMIZE);
  ExpectPlace(frame, kMinimized);
  EXPECT_FALSE(WinIsWindowVisible(client));
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(frame, FID_TITLEBAR)));
  EXPECT_FALSE(Enabled(sysmenu, SC_MINIMIZE));
  EXPECT_TRUE(Enabled(sysmenu, SC_MAXIMIZE));
  Command(frame, SC_RESTORE);
  ExpectPlace(frame, kMaximized);
  EXPECT_TRUE(WinIsWindowVisible(client));
  Command(frame, SC_RESTORE);
  ExpectPlace(frame, kNormal);
  EXPECT_TRUE(HasItem(minmax, SC_MAXIMIZE));
  EXPECT_TRUE(Enabled(sysmenu, SC_SIZE));
  EXPECT_FALSE(Enabled(sysmenu, SC_RESTORE));
  WinQueryWindowPos(client, &c);
  EXPECT_EQ(c.cx, 300 - 8);

  // A restore of a normal frame changes nothing; a second minimize neither.
  Command(frame, SC_RESTORE);
  ExpectPlace(frame, kNormal);
  Command(frame, SC_MINIMIZE);
  Command(frame, SC_MINIMIZE);
  ExpectPlace(frame, kMinimized);
  Command(frame, SC_RESTORE);
  ExpectPlace(frame, kNormal);
}

TEST_F(StateTest, IconsTakeTheNextFreePlaceAndShowTheIcon) {
  HWND first = MakeFrame(kSizable | FCF_ICON, 100, 100, 300, 200);
  HWND second = MakeFrame(kSizable, 500, 100, 300, 200);
  Command(first, SC_MINIMIZE);
  Command(second, SC_MINIMIZE);
  ExpectPlace(first, kMinimized);
  ExpectPlace(second, {168, 8, 152, 40, WS_MINIMIZED});
  Pump();
  // The test icon, 4 by 4 pels with a red ring around blue, in the middle of the icon's place.
  auto pel = [](LONG x, LONG y) { return gfx::ScreenSurface().At(x, y) & gfx::kRgbMask; };
  EXPECT_EQ(pel(8 + 18, 8 + 18), 0xFF0000u);
  EXPECT_EQ(pel(8 + 19, 8 + 19), 0x0000FFu);

  // An icon moved by the user keeps its place; the next minimize goes back there.
  Drag({30, 30}, {230, 130});
  ExpectPlace(first, {208, 108, 152, 40, WS_MINIMIZED});
  DoubleClick({220, 120});
  ExpectPlace(first, kNormal);
  Command(first, SC_MINIMIZE);
  ExpectPlace(first, {208, 108, 152, 40, WS_MINIMIZED});
}

TEST_F(StateTest, AnIconShowsItsTitleBesideIt) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200, WS_VISIBLE, nullptr, "Notes");
  Command(frame, SC_MINIMIZE);
  Pump();
  uint32_t text = uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ICONTEXT, 0)) & gfx::kRgbMask;
  auto textPels = [&](LONG x1, LONG x2) {
    int n = 0;
    for (LONG y = 8; y < 48; ++y)
      for (LONG x = x1; x < x2; ++x) n += (gfx::ScreenSurface().At(x, y) & gfx::kRgbMask) == text;
    return n;
  };
  int before = textPels(48, 160);
  EXPECT_GT(before, 20) << "the title stands to the right of the icon";
  // A new title shows at once, and a longer one takes more room.
  Run([&] { WinSetWindowText(frame, "Notes of the week"); });
  Pump();
  EXPECT_GT(textPels(48, 160), before);
}

TEST_F(StateTest, MinMaxButtonsAndTheTitleBarChangeTheState) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  // The buttons sit at the right end of the title row: minimize, then maximize.
  POINTL maximize{100 + 296 - 10, 100 + 186};
  Click(maximize);
  Pump();
  ExpectPlace(frame, kMaximized);
  // The restore button is where the maximize button was, now at the screen's top right.
  Click({-4 + 1032 - 4 - 10, 768 - 10});
  Pump();
  ExpectPlace(frame, kNormal);
  Click({100 + 296 - 30, 100 + 186});
  Pump();
  ExpectPlace(frame, kMinimized);
  DoubleClick({20, 20});
  Pump();
  ExpectPlace(frame, kNormal);
  // A double click on the title bar maximizes and restores.
  DoubleClick({250, 286});
  Pump();
  ExpectPlace(frame, kMaximized);
  DoubleClick({500, 758});
  Pump();
  ExpectPlace(frame, kNormal);
}

// A frame that refuses to change its state in WM_MINMAXFRAME stays as it is.
PFNWP gFrameProc = nullptr;
MRESULT EXPENTRY RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MINMAXFRAME) return MRFROMLONG(TRUE);
  return gFrameProc(hwnd, msg, mp1, mp2);
}

TEST_F(StateTest, MinMaxFrameCanRefuseTheChange) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  Run([&] { gFrameProc = WinSubclassWindow(frame, RefusingProc); });
  Command(frame, SC_MAXIMIZE);
  Command(frame, SC_MINIMIZE);
  ExpectPlace(frame, kNormal);
}

// The messages of PM's frame protocol that a frame sends itself, in the order it sends them.
struct Step {
  ULONG msg;
  ULONG swpFlags;  // of the SWP that mp1 points to, for the messages that carry one
};

std::mutex gLogMutex;
std::vector<Step> gFrameLog;
PFNWP gLoggedProc = nullptr;
const std::vector<ULONG> kProtocol = {
    WM_SYSCOMMAND,  WM_TRACKFRAME,       WM_QUERYTRACKINFO, WM_ADJUSTWINDOWPOS,
    WM_MINMAXFRAME, WM_WINDOWPOSCHANGED, WM_SIZE,           WM_QUERYFRAMECTLCOUNT,
    WM_FORMATFRAME, WM_OWNERPOSCHANGE,
};

MRESULT EXPENTRY LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (std::find(kProtocol.begin(), kProtocol.end(), msg) != kProtocol.end()) {
    // The flags as the frame gets them, before its own handling changes the record.
    bool carriesSwp = msg == WM_ADJUSTWINDOWPOS || msg == WM_MINMAXFRAME;
    std::lock_guard guard(gLogMutex);
    gFrameLog.push_back({msg, carriesSwp ? static_cast<SWP*>(PVOIDFROMMP(mp1))->fl : 0});
  }
  return gLoggedProc(hwnd, msg, mp1, mp2);
}

void ExpectSequence(const std::vector<Step>& want) {
  std::lock_guard guard(gLogMutex);
  ASSERT_EQ(gFrameLog.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(gFrameLog[i].msg, want[i].msg);
    EXPECT_EQ(gFrameLog[i].swpFlags & want[i].swpFlags, want[i].swpFlags);
  }
  gFrameLog.clear();
}

TEST_F(StateTest, StateChangesAndMovesFollowPMsProtocol) {
  HWND frame = MakeFrame(kSizable, 100, 100, 300, 200);
  Run([&] { gLoggedProc = WinSubclassWindow(frame, LoggingProc); });
  Command(frame, SC_MAXIMIZE);
  // The frame is asked to place itself and may refuse; then it hears of the change and lays
  // its controls out.
  ExpectSequence({{WM_SYSCOMMAND, 0},
                  {WM_ADJUSTWINDOWPOS, SWP_MAXIMIZE},
                  {WM_MINMAXFRAME, SWP_MAXIMIZE},
                  {WM_WINDOWPOSCHANGED, 0},
                  {WM_SIZE, 0},
                  {WM_QUERYFRAMECTLCOUNT, 0},
                  {WM_FORMATFRAME, 0}});
  Command(frame, SC_RESTORE);
  ExpectSequence({{WM_SYSCOMMAND, 0},
                  {WM_ADJUSTWINDOWPOS, SWP_RESTORE},
                  {WM_MINMAXFRAME, SWP_RESTORE},
                  {WM_WINDOWPOSCHANGED, 0},
                  {WM_SIZE, 0},
                  {WM_QUERYFRAMECTLCOUNT, 0},
                  {WM_FORMATFRAME, 0}});
  // A drag of the title bar: the frame tracks within its limits, then moves.
  Drag({250, 290}, {270, 290});
  ExpectSequence({{WM_TRACKFRAME, 0},
                  {WM_QUERYTRACKINFO, 0},
                  {WM_ADJUSTWINDOWPOS, SWP_MOVE},
                  {WM_WINDOWPOSCHANGED, 0}});
}

TEST_F(StateTest, OwnedFramesMoveWithTheirOwner) {
  HWND owner = MakeFrame(kSizable, 100, 100, 300, 200);
  HWND follows = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 500, 400, 150, 100);
  HWND stays = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER | FCF_NOMOVEWITHOWNER, 600, 500, 150, 100);
  HWND notOwned = MakeFrame(FCF_TITLEBAR, 700, 100, 150, 100);
  Run([&] {
    WinSetOwner(follows, owner);
    WinSetOwner(stays, owner);
    WinSetActiveWindow(HWND_DESKTOP, owner);
  });
  Run([&] { WinSetWindowPos(owner, NULLHANDLE, 130, 80, 0, 0, SWP_MOVE); });
  ExpectPlace(follows, {530, 380, 150, 100, 0});
  ExpectPlace(stays, {600, 500, 150, 100, 0});
  ExpectPlace(notOwned, {700, 100, 150, 100, 0});
  // Dragging the owner's title bar moves them the same way.
  Drag({280, 270}, {260, 300});
  ExpectPlace(owner, {110, 110, 300, 200, 0});
  ExpectPlace(follows, {510, 410, 150, 100, 0});
  ExpectPlace(stays, {600, 500, 150, 100, 0});
  // Sizing is no move: only the lower left corner counts.
  Run([&] { WinSetWindowPos(owner, NULLHANDLE, 0, 0, 350, 250, SWP_SIZE); });
  ExpectPlace(follows, {510, 410, 150, 100, 0});
}

TEST_F(StateTest, OwnedFramesHideWhileTheirOwnerIsAnIcon) {
  HWND owner = MakeFrame(kSizable, 100, 100, 300, 200);
  HWND shown = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 500, 400, 150, 100);
  HWND hidden = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 600, 500, 150, 100, 0);
  // Owned by an owned frame, and by that one in turn.
  HWND second = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 530, 360, 150, 100);
  HWND third = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 560, 320, 150, 100);
  Run([&] {
    WinSetOwner(shown, owner);
    WinSetOwner(hidden, owner);
    WinSetOwner(second, shown);
    WinSetOwner(third, second);
  });
  Command(owner, SC_MINIMIZE);
  for (HWND h : {shown, second, third}) {
    EXPECT_FALSE(WinIsWindowVisible(h)) << std::hex << h;
    EXPECT_TRUE(WinQueryWindowUShort(h, QWS_FLAGS) & FF_OWNERHIDDEN) << std::hex << h;
  }
  EXPECT_FALSE(WinQueryWindowUShort(hidden, QWS_FLAGS) & FF_OWNERHIDDEN);
  Pump();
  uint32_t background =
      uint32_t(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0)) & gfx::kRgbMask;
  EXPECT_EQ(gfx::ScreenSurface().At(700, 330) & gfx::kRgbMask, background)
      << "the last of the chain is gone from the screen";
  Command(owner, SC_RESTORE);
  for (HWND h : {shown, second, third}) {
    EXPECT_TRUE(WinIsWindowVisible(h)) << std::hex << h;
    EXPECT_FALSE(WinQueryWindowUShort(h, QWS_FLAGS) & FF_OWNERHIDDEN) << std::hex << h;
  }
  EXPECT_FALSE(WinIsWindowVisible(hidden));
}

// The top-level windows from the front, as far as `last`.
std::vector<HWND> FrontToBack(HWND last) {
  std::vector<HWND> order;
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
    order.push_back(h);
    if (h == last) break;
  }
  return order;
}

TEST_F(StateTest, OwnedFramesStayInFrontOfTheirOwner) {
  HWND owner = MakeFrame(kSizable, 100, 100, 300, 200);
  HWND dialog = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 150, 150, 150, 100);
  HWND nested = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 200, 120, 150, 100);
  HWND other = MakeFrame(kSizable, 500, 300, 300, 200);
  Run([&] {
    WinSetOwner(dialog, owner);
    WinSetOwner(nested, dialog);
  });
  // The other frame is in front; a click on the owner's title brings it forward, and with it
  // the frames it owns and the one they own, in front of it.
  ASSERT_EQ(FrontToBack(other).front(), other);
  Click({350, 290});
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
  EXPECT_EQ(FrontToBack(owner), (std::vector<HWND>{nested, dialog, owner}));
  // Brought to the top by a call, the owner has its owned frames in front of it again.
  Run([&] { WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); });
  Run([&] { WinSetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); });
  EXPECT_EQ(FrontToBack(owner), (std::vector<HWND>{nested, dialog, owner}));
  // A frame hidden while its owner comes forward shows in front of it afterwards.
  Run([&] {
    WinShowWindow(dialog, FALSE);
    WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinShowWindow(dialog, TRUE);
  });
  EXPECT_EQ(FrontToBack(owner).front(), nested);
  EXPECT_EQ(FrontToBack(owner), (std::vector<HWND>{nested, dialog, owner}));
}

TEST_F(StateTest, SizingFromTheBottomEdgeMovesTheOwnedFramesWithTheCorner) {
  // Owned frames keep their place relative to the owner's lower left corner, which sizing from
  // the bottom or the left edge moves and sizing from the top or the right does not.
  struct Case {
    const char* edge;
    POINTL from;  // on the border of the owner at (100, 100) of 300 by 200
    POINTL by;
    POINTL owned;  // where the owned frame from (500, 400) is afterwards
  };
  const Case cases[] = {
      {"bottom edge", {250, 101}, {0, -40}, {500, 360}},
      {"left edge", {101, 200}, {-30, 0}, {470, 400}},
      {"top edge", {250, 298}, {0, 40}, {500, 400}},
      {"right edge", {398, 200}, {30, 0}, {500, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    HWND owner = MakeFrame(kSizable, 100, 100, 300, 200);
    HWND owned = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 500, 400, 150, 100);
    Run([&] {
      WinSetOwner(owned, owner);
      WinSetActiveWindow(HWND_DESKTOP, owner);
    });
    Drag(c.from, {c.from.x + c.by.x, c.from.y + c.by.y});
    ExpectPlace(owned, {c.owned.x, c.owned.y, 150, 100, 0});
    Run([&] {
      WinDestroyWindow(owned);
      WinDestroyWindow(owner);
    });
  }
}

}  // namespace
}  // namespace pm::test
