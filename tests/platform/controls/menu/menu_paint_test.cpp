// What menus draw, read back from the screen: the action bar on the menu colour, the selected
// item in the highlight colours, the check mark of MIA_CHECKED, the text of MIA_DISABLED items in
// the disabled colour, separators as etched lines, and the arrow of an item with a submenu.
#include "gpi/framebuffer.h"
#include "menu_fixture.h"

namespace pm::test::menu {
namespace {

class MenuPaintTest : public MenuTest {
 protected:
  static uint32_t Pel(LONG x, LONG y) { return gfx::ScreenSurface().At(x, y) & gfx::kRgbMask; }
  static uint32_t Sys(LONG color) { return uint32_t(WinQuerySysColor(HWND_DESKTOP, color, 0)); }

  // How many pels of a part of the screen (desktop coordinates) have the colour.
  static int Count(const RECTL& r, uint32_t rgb) {
    int n = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
      for (LONG x = r.xLeft; x < r.xRight; ++x) n += Pel(x, y) == rgb;
    return n;
  }

  // Opens the Actions pull-down and lets every menu window paint what is pending.
  HWND OpenActions() {
    Key(VK_F10);
    Key(VK_DOWN);
    HWND actions = Submenu(bar_, kActions);
    Run([&] {
      WinUpdateWindow(bar_);
      WinUpdateWindow(actions);
    });
    return actions;
  }
};

TEST_F(MenuPaintTest, ActionBarDrawsItsTextsOnTheMenuColourWithMnemonicsUnderlined) {
  Run([&] { WinUpdateWindow(bar_); });
  RECTL item = ItemRect(bar_, kActions);
  int area = (item.xRight - item.xLeft) * (item.yTop - item.yBottom);
  EXPECT_GT(Count(item, Sys(SYSCLR_MENU)), area / 2);
  int marked = Count(item, Sys(SYSCLR_MENUTEXT));
  EXPECT_GT(marked, 10) << "the text is drawn";
  // The same text without the marker differs by the underline alone.
  ASSERT_TRUE(WinSetMenuItemText(bar_, kActions, "Actions"));
  Run([&] { WinUpdateWindow(bar_); });
  EXPECT_EQ(ItemRect(bar_, kActions).xRight, item.xRight) << "the marker takes no room";
  EXPECT_GE(marked - Count(item, Sys(SYSCLR_MENUTEXT)), 3);
}

TEST_F(MenuPaintTest, SelectedItemIsDrawnInTheHighlightColours) {
  HWND actions = OpenActions();
  RECTL browse = ItemRect(actions, kBrowse);
  RECTL debug = ItemRect(actions, kDebug);
  int area = (browse.xRight - browse.xLeft) * (browse.yTop - browse.yBottom);
  EXPECT_GT(Count(browse, Sys(SYSCLR_MENUHILITEBGND)), area / 2);
  EXPECT_GT(Count(browse, Sys(SYSCLR_MENUHILITE)), 10);
  EXPECT_EQ(Count(debug, Sys(SYSCLR_MENUHILITEBGND)), 0);
  RECTL bar = ItemRect(bar_, kActions);
  int barArea = (bar.xRight - bar.xLeft) * (bar.yTop - bar.yBottom);
  EXPECT_GT(Count(bar, Sys(SYSCLR_MENUHILITEBGND)), barArea / 2) << "and its action-bar item";
  Key(VK_DOWN);
  Run([&] { WinUpdateWindow(actions); });
  EXPECT_EQ(Count(browse, Sys(SYSCLR_MENUHILITEBGND)), 0) << "the highlight moved away";
  EXPECT_GT(Count(debug, Sys(SYSCLR_MENUHILITEBGND)), area / 2);
}

TEST_F(MenuPaintTest, CheckedItemShowsACheckMarkAtTheLeft) {
  ASSERT_TRUE(WinCheckMenuItem(bar_, kEnum, TRUE));
  HWND actions = OpenActions();
  auto checkArea = [&](USHORT id) {
    RECTL r = ItemRect(actions, id);
    return RECTL{r.xLeft, r.yBottom, r.xLeft + 14, r.yTop};
  };
  EXPECT_GT(Count(checkArea(kEnum), Sys(SYSCLR_MENUTEXT)), 10);
  EXPECT_EQ(Count(checkArea(kDebug), Sys(SYSCLR_MENUTEXT)), 0);
  // Unchecking while the pull-down shows takes the mark away.
  ASSERT_TRUE(WinCheckMenuItem(bar_, kEnum, FALSE));
  Run([&] { WinUpdateWindow(actions); });
  EXPECT_EQ(Count(checkArea(kEnum), Sys(SYSCLR_MENUTEXT)), 0);
}

TEST_F(MenuPaintTest, DisabledTextIsDrawnInTheDisabledColour) {
  ASSERT_TRUE(WinEnableMenuItem(bar_, kEnum, FALSE));
  HWND actions = OpenActions();
  RECTL enumItem = ItemRect(actions, kEnum);
  RECTL debug = ItemRect(actions, kDebug);
  EXPECT_GT(Count(enumItem, Sys(SYSCLR_MENUDISABLEDTEXT)), 10);
  EXPECT_EQ(Count(enumItem, Sys(SYSCLR_MENUTEXT)), 0);
  EXPECT_GT(Count(debug, Sys(SYSCLR_MENUTEXT)), 10);
  EXPECT_EQ(Count(debug, Sys(SYSCLR_MENUDISABLEDTEXT)), 0);
}

TEST_F(MenuPaintTest, PullDownHasARaisedEdgeSeparatorLinesAndSubmenuArrows) {
  HWND sub = MakeMenu();
  ASSERT_EQ(Insert(sub, MIT_END, MIS_TEXT, 901, "~Deeper"), 0);
  ASSERT_EQ(Insert(Submenu(bar_, kHelp), 1, MIS_TEXT | MIS_SUBMENU, 900, "~More", sub), 1);
  Key(VK_F10);
  Key(VK_LEFT);
  Key(VK_DOWN);
  HWND help = Submenu(bar_, kHelp);
  Run([&] { WinUpdateWindow(help); });
  SWP swp{};
  WinQueryWindowPos(help, &swp);
  EXPECT_EQ(Pel(swp.x, swp.y + swp.cy - 1), Sys(SYSCLR_BUTTONLIGHT)) << "top left is light";
  EXPECT_EQ(Pel(swp.x + swp.cx - 1, swp.y), Sys(SYSCLR_BUTTONDARK)) << "bottom right is dark";

  // The separator lies between "Using help" and "Product information".
  RECTL using_ = ItemRect(help, kUsing), product = ItemRect(help, kProduct);
  RECTL gap{using_.xLeft + 4, product.yTop, using_.xRight - 4, using_.yBottom};
  ASSERT_GT(gap.yTop, gap.yBottom);
  int width = gap.xRight - gap.xLeft;
  EXPECT_GE(Count(gap, Sys(SYSCLR_BUTTONDARK)), width - 2);
  EXPECT_GE(Count(gap, Sys(SYSCLR_BUTTONLIGHT)), width - 2);

  RECTL more = ItemRect(help, 900), index = ItemRect(help, kHelpIndex);
  RECTL arrowArea{more.xRight - 14, more.yBottom, more.xRight, more.yTop};
  RECTL noArrow{index.xRight - 14, index.yBottom, index.xRight, index.yTop};
  EXPECT_GT(Count(arrowArea, Sys(SYSCLR_MENUTEXT)), 6);
  EXPECT_EQ(Count(noArrow, Sys(SYSCLR_MENUTEXT)), 0);
  Key(VK_ESC);
  Key(VK_ESC);
}

TEST_F(MenuPaintTest, OwnerMeasuresAndDrawsOwnerDrawnItems) {
  HWND actions = Submenu(bar_, kActions);
  std::vector<ULONG> asked;
  bool hilited = false;
  SetReaction([&](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) -> std::optional<MRESULT> {
    if (msg != WM_MEASUREITEM && msg != WM_DRAWITEM) return std::nullopt;
    auto* oi = static_cast<OWNERITEM*>(PVOIDFROMMP(mp2));
    if (oi->idItem != 600 || SHORT1FROMMP(mp1) != kActions) return std::nullopt;
    asked.push_back(msg);
    if (msg == WM_MEASUREITEM) {
      oi->rclItem = RECTL{0, 0, 150, 30};
      return MRFROMLONG(30);
    }
    // The owner paints the item red, which is its highlight too (it clears the attribute),
    // and leaves the check mark to the menu.
    hilited = oi->fsAttribute & MIA_HILITED;
    GpiCreateLogColorTable(oi->hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(oi->hps, &oi->rclItem, 0xFF0000);
    oi->fsAttribute &= ~ULONG(MIA_HILITED);
    oi->fsAttributeOld &= ~ULONG(MIA_HILITED);
    return MRFROMLONG(TRUE);
  });
  ASSERT_EQ(Insert(actions, 0, MIS_OWNERDRAW, 600, nullptr, NULLHANDLE, MIA_CHECKED), 0);
  HWND shown = OpenActions();
  ASSERT_EQ(shown, actions);
  RECTL item = ItemRect(actions, 600);
  EXPECT_EQ(item.yTop - item.yBottom, 30) << "the height the owner measured";
  EXPECT_GE(item.xRight - item.xLeft, 150);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), ULONG(WM_MEASUREITEM));
  EXPECT_EQ(asked.back(), ULONG(WM_DRAWITEM));
  EXPECT_TRUE(hilited) << "the selected item is drawn highlighted";
  int area = (item.xRight - item.xLeft) * (item.yTop - item.yBottom);
  EXPECT_GT(Count(item, 0xFF0000), area / 2);
  RECTL checkArea{item.xLeft, item.yBottom, item.xLeft + 14, item.yTop};
  EXPECT_GT(Count(checkArea, Sys(SYSCLR_MENUTEXT)), 10);
  SetReaction(nullptr);
  Key(VK_ESC);
  Key(VK_ESC);
}

}  // namespace
}  // namespace pm::test::menu
