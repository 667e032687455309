// Position, size, z-order, visibility and enabling: the messages of WinSetWindowPos for each
// kind of change, adjustment through WM_ADJUSTWINDOWPOS, WinSetMultWindowPos, and what
// WinIsWindowVisible and WinIsWindowShowing answer for windows covered in different ways.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <cstdio>
#include <vector>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using Position = WinTest;

// Builds the start of the detail texts that the tests compare with: the flags in hex without
// leading zeros, so SWP_MOVE | SWP_SIZE, 2 | 1, gives "fl=0x3". The longest text is 5 + 8
// characters and a terminator, so 16 bytes hold any 32-bit value.
std::string Fl(ULONG fl) {
  char buf[16];
  // The cast makes the argument fit %lx whatever integer type ULONG is defined as.
  std::snprintf(buf, sizeof buf, "fl=0x%lx", static_cast<unsigned long>(fl));
  return buf;
}

// Collects the children of `parent` in z-order, from the topmost down to the bottom one. The
// result is empty when there are none.
std::vector<HWND> Siblings(HWND parent) {
  std::vector<HWND> order;
  for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    order.push_back(h);
  return order;
}

// The cases run in order on one window, and each starts from the position the one before it left:
// "size" finds the 20,30 set by "move", and "hide" finds 25,30,50,60. A case added or moved in the
// middle changes the "from" part of those after it.
TEST_F(Position, EachKindOfChangeSendsItsMessages) {
  WindowSpec spec;
  spec.cls = kRecorderMove;
  spec.x = spec.y = 10;
  HWND w = Make(spec);
  // Made after w and therefore in front of it. Without it w would already be topmost and "to the
  // top" would have nothing to change.
  HWND sibling = Make(WindowSpec{});
  constexpr ULONG kMoveSize = SWP_MOVE | SWP_SIZE;
  struct Case {
    const char* name;
    HWND behind;
    ULONG fl;
    // Numbers count only when their flag is set: "move" passes 0,0 as the size, and the window
    // stays 100 by 100.
    LONG x, y, cx, cy;
    std::vector<Expect> expected;
  } cases[] = {
      {"move",
       0,
       SWP_MOVE,
       20,
       30,
       0,
       0,
       {{w, WM_ADJUSTWINDOWPOS, {}, {}, Fl(SWP_MOVE) + " 20,30,0,0"},
        {w, WM_WINDOWPOSCHANGED, {}, {}, Fl(SWP_MOVE) + " 20,30,100,100 from 10,10,100,100"},
        {w, WM_MOVE}}},
      {"size",
       0,
       SWP_SIZE,
       0,
       0,
       50,
       60,
       {{w, WM_ADJUSTWINDOWPOS, {}, {}, Fl(SWP_SIZE) + " 0,0,50,60"},
        {w, WM_WINDOWPOSCHANGED, {}, {}, Fl(SWP_SIZE) + " 20,30,50,60 from 20,30,100,100"},
        {w, WM_SIZE, ULONG_PTR(MPFROM2SHORT(100, 100)), ULONG_PTR(MPFROM2SHORT(50, 60))}}},
      {"move and size to where it is",
       0,
       kMoveSize,
       20,
       30,
       50,
       60,
       {{w, WM_ADJUSTWINDOWPOS, {}, {}, Fl(kMoveSize) + " 20,30,50,60"}}},
      {"move without adjusting",
       0,
       SWP_MOVE | SWP_NOADJUST,
       25,
       30,
       0,
       0,
       {{w,
         WM_WINDOWPOSCHANGED,
         {},
         {},
         Fl(SWP_MOVE | SWP_NOADJUST) + " 25,30,50,60 from 20,30,50,60"},
        {w, WM_MOVE}}},
      {"hide",
       0,
       SWP_HIDE,
       0,
       0,
       0,
       0,
       {{w, WM_SHOW, FALSE},
        {w, WM_WINDOWPOSCHANGED, {}, {}, Fl(SWP_HIDE) + " 25,30,50,60 from 25,30,50,60"}}},
      {"hide again", 0, SWP_HIDE, 0, 0, 0, 0, {}},
      {"show",
       0,
       SWP_SHOW,
       0,
       0,
       0,
       0,
       {{w, WM_SHOW, TRUE},
        {w, WM_WINDOWPOSCHANGED, {}, {}, Fl(SWP_SHOW) + " 25,30,50,60 from 25,30,50,60"}}},
      {"to the top", HWND_TOP, SWP_ZORDER, 0, 0, 0, 0, {{w, WM_WINDOWPOSCHANGED}}},
      {"to the top again", HWND_TOP, SWP_ZORDER, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what creation and the earlier cases logged, so that the comparison sees the messages
    // of this call alone.
    Log().Clear();
    // A request that changes nothing still succeeds: "hide again" and "to the top again" must
    // return TRUE and send nothing. A failure ends the test, because the later cases build on the
    // position reached here.
    ASSERT_TRUE(WinSetWindowPos(w, c.behind, c.x, c.y, c.cx, c.cy, c.fl));
    EXPECT_TRUE(SequenceIs(Log().Of(w), c.expected));
  }
  EXPECT_EQ(Siblings(HWND_DESKTOP), (std::vector<HWND>{w, sibling}));
}

TEST_F(Position, AdjustWindowPosMayChangeTheRequest) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 100, 100);
  SetReaction([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_ADJUSTWINDOWPOS) return std::nullopt;
    // mp1 points to the SWP of the request itself, and writing through it is how the window
    // changes what will be done. The call asks for 30 by 40; the width is raised to 80 and the
    // height of 40 stays.
    auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
    if (swp->cx < 80) swp->cx = 80;  // a minimum width
    swp->fl |= 0x80000000;           // a flag PM does not know is not taken over
    return MRFROMLONG(0);
  });
  Log().Clear();
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 30, 40, SWP_SIZE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.cx, 80);
  EXPECT_EQ(swp.cy, 40);
  auto sizes = Log().Only({WM_SIZE, WM_WINDOWPOSCHANGED});
  ASSERT_EQ(sizes.size(), 2u);
  // The flags read SWP_SIZE alone, so the extra bit set in the reaction is gone. Both messages
  // carry the adjusted width of 80, not the 30 that was asked for.
  EXPECT_EQ(sizes[0].detail, Fl(SWP_SIZE) + " 0,0,80,40 from 0,0,100,100");
  EXPECT_EQ(ULONG_PTR(sizes[1].mp2), ULONG_PTR(MPFROM2SHORT(80, 40)));
}

TEST_F(Position, ZOrderChangesAmongSiblingsOnly) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 100, 100);
  HWND a = Make(parent, 0, 0, 10, 10);
  HWND b = Make(parent, 0, 0, 10, 10);
  HWND c = Make(parent, 0, 0, 10, 10);
  HWND elsewhere = Make(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_EQ(Siblings(parent), (std::vector<HWND>{c, b, a}));
  // The second argument names the sibling to go behind, so c leaves the top and lands directly
  // below a: c, b, a becomes b, a, c.
  ASSERT_TRUE(WinSetWindowPos(c, a, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(Siblings(parent), (std::vector<HWND>{b, a, c}));
  ASSERT_TRUE(WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(Siblings(parent), (std::vector<HWND>{a, b, c}));
  ASSERT_TRUE(WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(Siblings(parent), (std::vector<HWND>{b, c, a}));
  Log().Clear();
  // `elsewhere` is a child of the desktop and not of `parent`, so b cannot go behind it. SWP_MOVE
  // by itself would be valid here; the empty log shows that this half of the request is not
  // carried out either.
  EXPECT_FALSE(WinSetWindowPos(b, elsewhere, 5, 5, 0, 0, SWP_ZORDER | SWP_MOVE));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  EXPECT_TRUE(Log().All().empty()) << "a refused call changes nothing";
  EXPECT_EQ(Siblings(parent), (std::vector<HWND>{b, c, a}));
}

TEST_F(Position, SetMultWindowPosMovesAllOrNoneWhenAnEntryIsBad) {
  HWND a = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND b = Make(HWND_DESKTOP, 0, 0, 10, 10);
  // SWP lists its fields as fl, cy, cx, y, x, hwndInsertBehind, hwnd, so y comes before x and cy
  // before cx. The first entry moves a to x 6, y 5; the second makes b 40 wide and 30 high.
  SWP swps[2] = {{SWP_MOVE, 0, 0, 5, 6, 0, a, 0, 0},
                 {SWP_MOVE | SWP_SIZE, 30, 40, 7, 8, 0, b, 0, 0}};
  ASSERT_TRUE(WinSetMultWindowPos(hab_, swps, 2));
  SWP pa, pb;
  ASSERT_TRUE(WinQueryWindowPos(a, &pa));
  ASSERT_TRUE(WinQueryWindowPos(b, &pb));
  EXPECT_EQ(pa.x, 6);
  EXPECT_EQ(pa.y, 5);
  EXPECT_EQ(pb.cx, 40);
  EXPECT_EQ(pb.cy, 30);
  // With the good entry first, a call that worked through the array one by one would have moved a
  // to 50,50 before it met the handle that names no window.
  SWP bad[2] = {{SWP_MOVE, 0, 0, 50, 50, 0, a, 0, 0}, {SWP_MOVE, 0, 0, 1, 1, 0, 0x80001234, 0, 0}};
  EXPECT_FALSE(WinSetMultWindowPos(hab_, bad, 2));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  ASSERT_TRUE(WinQueryWindowPos(a, &pa));
  EXPECT_EQ(pa.x, 6) << "the good entry did not move either";
}

TEST_F(Position, MinimizingAndMaximizingRememberWhereToRestore) {
  HWND w = Make(HWND_DESKTOP, 10, 20, 300, 200);
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_MAXIMIZED);
  // Goes from maximized to minimized with no restore in between. The place to return to must
  // remain the 10,20,300,200 from before the first change, not the maximized rectangle, and
  // WS_MAXIMIZED must give way to WS_MINIMIZED.
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE));
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_FALSE(WinQueryWindowULong(w, QWL_STYLE) & WS_MAXIMIZED);
  ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE));
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.y, 20);
  EXPECT_EQ(swp.cx, 300);
  EXPECT_EQ(swp.cy, 200);
  EXPECT_FALSE(WinQueryWindowULong(w, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED));
}

TEST_F(Position, BadRequestsAreRefused) {
  HWND w = Make(WindowSpec{});
  EXPECT_FALSE(WinSetWindowPos(w, 0, 0, 0, 0, 0, 0x00010000));
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
  EXPECT_FALSE(WinSetWindowPos(HWND_DESKTOP, 0, 0, 0, 10, 10, SWP_SIZE));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinQueryWindowPos(w, nullptr));
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  // This rectangle is relative to the window itself, so xLeft is 0 wherever the window stands and
  // xRight is its width, still 100 after the refused calls.
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(w, &r));
  EXPECT_EQ(r.xLeft, 0);
  EXPECT_EQ(r.xRight, 100);
}

// Visible means the window and its ancestors have WS_VISIBLE; showing means some pel of it is
// on the screen.
TEST_F(Position, VisibleAndShowingAreTold) {
  // `back` spans 0 to 200 both ways, and the window made last covers 0 to 170 of it. `covered` at
  // 10 to 30 lies wholly below that one, `partly` at 150 to 190 keeps a strip from 170 on, and
  // `outside` starts at 500, beyond the edge of its parent.
  HWND back = Make(HWND_DESKTOP, 0, 0, 200, 200);
  HWND covered = Make(back, 10, 10, 20, 20);
  HWND partly = Make(back, 150, 150, 40, 40);
  HWND outside = Make(back, 500, 500, 10, 10);
  HWND empty = Make(back, 0, 0, 0, 0);
  HWND hiddenParent = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  HWND underHidden = Make(hiddenParent, 0, 0, 5, 5);
  Make(HWND_DESKTOP, 0, 0, 170, 170);  // in front of `back`
  struct Case {
    const char* name;
    HWND hwnd;
    bool visible, showing;
  } cases[] = {
      {"covered by a window in front", covered, true, false},
      {"partly covered", partly, true, true},
      {"outside its parent", outside, true, false},
      {"without extent", empty, true, false},
      {"under a hidden parent", underHidden, false, false},
      {"the desktop", HWND_DESKTOP, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bool(WinIsWindowVisible(c.hwnd)), c.visible) << c.name;
    EXPECT_EQ(bool(WinIsWindowShowing(c.hwnd)), c.showing) << c.name;
  }
  // Raising `back` takes its children along, so `covered` now lies in front of the window that hid
  // it although its own place among its siblings is the same.
  ASSERT_TRUE(WinSetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_TRUE(WinIsWindowShowing(covered)) << "brought to the front";
  // Minimizing leaves WS_VISIBLE set, so the two answers part: `covered` is still visible but no
  // longer showing.
  ASSERT_TRUE(WinSetWindowPos(back, 0, 0, 0, 0, 0, SWP_MINIMIZE));
  EXPECT_TRUE(WinIsWindowVisible(covered));
  EXPECT_FALSE(WinIsWindowShowing(covered)) << "the parent is minimized";
}

TEST_F(Position, EnablingSendsEnableOnChangesOnly) {
  HWND w = Make(WindowSpec{});
  Log().Clear();
  ASSERT_TRUE(WinEnableWindow(w, FALSE));
  // Disabling a disabled window succeeds but sends nothing, so the three calls leave only two
  // WM_ENABLE messages in the log.
  ASSERT_TRUE(WinEnableWindow(w, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(w));
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_DISABLED);
  ASSERT_TRUE(WinEnableWindow(w, TRUE));
  EXPECT_TRUE(WinIsWindowEnabled(w));
  EXPECT_TRUE(SequenceIs(Log().All(), {{w, WM_ENABLE, FALSE}, {w, WM_ENABLE, TRUE}}));
}

}  // namespace
}  // namespace pm::test
