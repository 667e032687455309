// Where menus put their items (MM_QUERYITEMRECT): an action bar's row that wraps when the bar is
// narrow and keeps its top edge, pull-down items one under the other in columns of one width,
// and the frame asked to fit its action bar again when the bar needs another height.
#include "menu_fixture.h"

namespace pm::test::menu {
namespace {

using MenuLayoutTest = MenuTest;

// The rectangles are compared in desktop coordinates, where y grows upward: the bar's top edge is
// kFrameY + kFrameCy and a row's height is yTop - yBottom. Each item must start exactly where its
// left neighbour ends, without a gap.
TEST_F(MenuLayoutTest, ActionBarItemsStandInARowAcrossTheBar) {
  LONG cyMenu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  RECTL actions = ItemRect(bar_, kActions), settings = ItemRect(bar_, kSettings),
        help = ItemRect(bar_, kHelp);
  EXPECT_EQ(actions.xLeft, kFrameX);
  EXPECT_EQ(settings.xLeft, actions.xRight);
  EXPECT_EQ(help.xLeft, settings.xRight);
  for (const RECTL& r : {actions, settings, help}) {
    EXPECT_EQ(r.yTop, kFrameY + kFrameCy);
    EXPECT_EQ(r.yTop - r.yBottom, cyMenu);
  }
}

TEST_F(MenuLayoutTest, PullDownItemsStackInOneColumnWithRoomForAccelerators) {
  HWND help = Submenu(bar_, kHelp);
  RECTL r[] = {ItemRect(help, kHelpIndex), ItemRect(help, kGeneral), ItemRect(help, kUsing),
               ItemRect(help, kProduct)};
  for (size_t i = 1; i < std::size(r); ++i) {
    EXPECT_EQ(r[i].xLeft, r[0].xLeft);
    EXPECT_EQ(r[i].xRight, r[0].xRight);
    // LE and not EQ, because the separator before the last item leaves a gap between two
    // neighbours. The check after the loop asks for the exact fit of the first pair.
    EXPECT_LE(r[i].yTop, r[i - 1].yBottom);
  }
  EXPECT_EQ(r[1].yTop, r[0].yBottom);
  EXPECT_GT(r[2].yBottom, r[3].yTop) << "the separator lies between";
  // "E~xit\tF3" needs more room than the same text without its accelerator would.
  HWND actions = Submenu(bar_, kActions);
  RECTL exit = ItemRect(actions, kExit);
  // The old rectangle is taken before this call, as the new text gives the item another width. The
  // bar's handle is enough to reach kExit, though the item stands in the pull-down.
  ASSERT_TRUE(WinSetMenuItemText(bar_, kExit, "E~xit"));
  EXPECT_LT(ItemRect(actions, kExit).xRight - ItemRect(actions, kExit).xLeft,
            exit.xRight - exit.xLeft);
}

TEST_F(MenuLayoutTest, BreakStartsANewColumn) {
  HWND menu = MakeMenu();
  ASSERT_EQ(Insert(menu, MIT_END, MIS_TEXT, 1, "~One"), 0);
  ASSERT_EQ(Insert(menu, MIT_END, MIS_TEXT, 2, "~Two"), 1);
  ASSERT_EQ(Insert(menu, MIT_END, MIS_TEXT | MIS_BREAK, 3, "T~hree"), 2);
  RECTL one{}, two{}, three{};
  // These rectangles are compared only with each other, so it doesn't matter where the menu itself
  // stands.
  Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(1, FALSE), &one);
  Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(2, FALSE), &two);
  Send(menu, MM_QUERYITEMRECT, MPFROM2SHORT(3, FALSE), &three);
  EXPECT_EQ(two.yTop, one.yBottom);
  EXPECT_EQ(three.yTop, one.yTop);
  EXPECT_GE(three.xLeft, one.xRight);
}

TEST_F(MenuLayoutTest, NarrowActionBarWrapsAndKeepsItsTopEdge) {
  LONG cyMenu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // One pel too few for Actions and Settings together. If Settings ended 100 pels from the frame's
  // left edge, the bar would get 99, so Settings is the first item that has to wrap.
  LONG narrow = ItemRect(bar_, kSettings).xRight - kFrameX - 1;
  Run([&] {
    // The call asks for the height of one row, and the bar makes it two. To keep the top edge at
    // kFrameCy its y must then go down by cyMenu, which the sum of swp.y and swp.cy proves below.
    WinSetWindowPos(bar_, NULLHANDLE, 0, kFrameCy - cyMenu, narrow, cyMenu, SWP_MOVE | SWP_SIZE);
  });
  SWP swp{};
  WinQueryWindowPos(bar_, &swp);
  EXPECT_EQ(swp.cx, narrow);
  EXPECT_EQ(swp.cy, 2 * cyMenu) << "Settings and Help go to a second row";
  EXPECT_EQ(swp.y + swp.cy, kFrameCy);
  RECTL actions = ItemRect(bar_, kActions), settings = ItemRect(bar_, kSettings),
        help = ItemRect(bar_, kHelp);
  EXPECT_EQ(settings.yTop, actions.yBottom);
  EXPECT_EQ(settings.xLeft, kFrameX);
  EXPECT_EQ(help.yTop, settings.yTop);
}

TEST_F(MenuLayoutTest, ItemChangeThatNeedsAnotherRowAsksTheFrameToFitTheBar) {
  // Neither of these two changes may trouble the frame: kDebug isn't on the bar, and moving the
  // mnemonic marker of Help leaves the room its text takes as it was.
  ASSERT_TRUE(WinSetMenuItemText(bar_, kDebug, "A pull-down item changes no bar"));
  ASSERT_TRUE(WinSetMenuItemText(bar_, kHelp, "H~elp"));
  Run([] {});
  for (const Note& n : Notes()) EXPECT_NE(n.msg, ULONG(WM_UPDATEFRAME));
  ASSERT_TRUE(
      WinSetMenuItemText(bar_, kHelp, "~Help with a text so long that it cannot stand in the row"));
  std::vector<Note> notes = Notes();
  // Exactly one request, with no other recorded message beside it. Its first parameter names the
  // frame control to be fitted again.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].msg, ULONG(WM_UPDATEFRAME));
  EXPECT_EQ(notes[0].mp1, ULONG_PTR(FCF_MENU));
}

}  // namespace
}  // namespace pm::test::menu
