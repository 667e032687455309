// The menu helpers against a real action bar of the platform with its pull-downs, checked
// through the menu's own queries, and the library's empty menu 5016.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <string>

#include "helper_fixture.h"

namespace {

constexpr USHORT kFile = 100, kOpen = 101, kClose = 102;
constexpr USHORT kView = 200, kBytes = 201, kShorts = 202;
constexpr USHORT kHelp = 300;

// The action bar: ~File (~Open, ~Close), ~View as (~Bytes, ~Shorts), ~Help.
const EMUMENUITEM kBarItems[] = {
    {"~File", kFile, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Open", kOpen, MIS_TEXT, 0, 0},
    {"~Close", kClose, MIS_TEXT, 0, 0},
    {"~View as", kView, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Bytes", kBytes, MIS_TEXT, 0, 0},
    {"~Shorts", kShorts, MIS_TEXT, MIA_DISABLED, 0},
    {"~Help", kHelp, MIS_TEXT, 0, 0},
};
const EMUMENUTEMPLATE kBar = {1, 437, ULONG(std::size(kBarItems)), kBarItems};

class MenuHelperTest : public vimb::test::HelperTest {
 protected:
  void SetUp() override {
    HelperTest::SetUp();
    Call([&] {
      ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
      frame_ = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Menus", 0, NULLHANDLE,
                                  0, nullptr);
      bar_ = WinCreateMenu(frame_, const_cast<EMUMENUTEMPLATE*>(&kBar));
    });
    ASSERT_TRUE(bar_);
    file_ = Send(bar_, MM_QUERYITEM, kFile).hwndSubMenu;
    ASSERT_TRUE(file_);
  }

  // What the menu answers MM_QUERYITEM for an item (in submenus too).
  MENUITEM Send(HWND menu, ULONG msg, USHORT id) {
    MENUITEM item{};
    Call([&] { WinSendMsg(menu, msg, MPFROM2SHORT(id, TRUE), MPFROMP(&item)); });
    return item;
  }
  USHORT Attributes(USHORT id) {
    USHORT attributes = 0;
    Call([&] {
      attributes = SHORT1FROMMR(WinSendMsg(bar_, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                           MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    });
    return attributes;
  }
  std::string Text(HWND menu, USHORT id) {
    char text[64] = "";
    Call([&] { WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text)); });
    return text;
  }
  SHORT Count(HWND menu) {
    SHORT count = -1;
    Call([&] { count = SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID))); });
    return count;
  }
  USHORT IdAt(HWND menu, SHORT position) {
    USHORT id = 0;
    Call([&] {
      id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID));
    });
    return id;
  }

  HWND frame_ = NULLHANDLE, bar_ = NULLHANDLE, file_ = NULLHANDLE;
};

TEST_F(MenuHelperTest, CheckAndEnableChangeOneAttributeEach) {
  BOOL answer = FALSE;
  Call([&] { answer = MenuItemCheck(bar_, MENU_BYID, kShorts, TRUE); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Attributes(kShorts), MIA_CHECKED | MIA_DISABLED) << "found in the submenu";
  Call([&] { answer = MenuItemEnable(bar_, MENU_BYID, kShorts, TRUE); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Attributes(kShorts), MIA_CHECKED);
  Call([&] { answer = MenuItemEnable(bar_, MENU_BYID, kShorts, FALSE); });
  EXPECT_EQ(Attributes(kShorts), MIA_CHECKED | MIA_DISABLED);
  Call([&] { answer = MenuItemCheck(bar_, MENU_BYID, kShorts, FALSE); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Attributes(kShorts), MIA_DISABLED);

  // By position: item 0 of the given menu.
  Call([&] { answer = MenuItemCheck(file_, MENU_BYPOSITION, 0, TRUE); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Attributes(kOpen), MIA_CHECKED);
  EXPECT_EQ(Attributes(kClose), 0);
  Call([&] { answer = MenuItemEnable(file_, MENU_BYPOSITION, 1, FALSE); });
  EXPECT_EQ(Attributes(kClose), MIA_DISABLED);
}

TEST_F(MenuHelperTest, AnItemThatIsNotThereOrABadSelectorIsReported) {
  BOOL answer = TRUE;
  CallReporting([&] { answer = MenuItemCheck(bar_, MENU_BYID, 999, TRUE); }, "MenuItemCheck", 2);
  EXPECT_FALSE(answer);
  CallReporting([&] { answer = MenuItemEnable(bar_, MENU_BYID, 999, TRUE); }, "MenuItemEnable", 2);
  EXPECT_FALSE(answer);
  CallReporting([&] { MenuItemDelete(bar_, 7, kHelp); }, "MenuItemDelete", 1);
  CallReporting([&] { answer = MenuItemCheck(bar_, 7, kOpen, TRUE); }, "MenuItemCheck", {1, 2});
  EXPECT_EQ(Attributes(kOpen), 0);
  EXPECT_EQ(Count(bar_), 3) << "id 0 names no item";
  HWND submenu = HWND(1);
  CallReporting([&] { submenu = MenuItemQueryWindow(bar_, MENU_BYID, 999); }, "MenuItemQueryWindow",
                2);
  EXPECT_EQ(submenu, NULLHANDLE);
}

TEST_F(MenuHelperTest, DeleteRemovesTheItemAndAnswersWhatIsLeft) {
  SHORT left = -1;
  Call([&] { left = MenuItemDelete(bar_, MENU_BYID, kClose); });
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Count(file_), 1);
  EXPECT_EQ(IdAt(file_, 0), kOpen);
  Call([&] { left = MenuItemDelete(bar_, MENU_BYPOSITION, 2); });
  EXPECT_EQ(left, 2);
  EXPECT_EQ(Count(bar_), 2);
  EXPECT_EQ(IdAt(bar_, 1), kView);
}

TEST_F(MenuHelperTest, InsertPutsTheItemAtThePositionOrAtTheEnd) {
  SHORT at = -9;
  Call([&] { at = MenuItemInsert(file_, MENU_BYPOSITION, 103, 1, MIS_TEXT, "~Save", TRUE); });
  EXPECT_EQ(at, 1);
  EXPECT_EQ(IdAt(file_, 1), 103);
  EXPECT_EQ(Text(file_, 103), "~Save");
  EXPECT_EQ(Attributes(103), 0);

  Call([&] { at = MenuItemInsert(file_, MENU_BYID, 104, 0, MIS_TEXT, "E~xit", FALSE); });
  EXPECT_EQ(at, 3) << "after the last item";
  EXPECT_EQ(IdAt(file_, 3), 104);
  EXPECT_EQ(Attributes(104), MIA_DISABLED);

  // A selector that names nothing is reported, and the item goes after the last one.
  CallReporting([&] { at = MenuItemInsert(file_, 5, 105, 0, MIS_TEXT, "~Last", TRUE); },
                "MenuItemInsert", 2);
  EXPECT_EQ(at, 4);
  EXPECT_EQ(IdAt(file_, 4), 105);
}

TEST_F(MenuHelperTest, ASubmenuItemGetsAnEmptyMenuOfTheLibrary) {
  SHORT at = -9;
  Call([&] {
    at = MenuItemInsert(bar_, MENU_BYPOSITION, 400, 2, MIS_TEXT | MIS_SUBMENU, "~Tools", TRUE);
  });
  EXPECT_EQ(at, 2);
  MENUITEM item = Send(bar_, MM_QUERYITEM, 400);
  EXPECT_TRUE(item.afStyle & MIS_SUBMENU);
  ASSERT_TRUE(item.hwndSubMenu);
  char cls[8] = "";
  WinQueryClassName(item.hwndSubMenu, sizeof cls, cls);
  EXPECT_STREQ(cls, "#4");
  EXPECT_EQ(Count(item.hwndSubMenu), 0);
  EXPECT_EQ(WinQueryWindow(item.hwndSubMenu, QW_OWNER), bar_);

  HWND found = NULLHANDLE;
  Call([&] { found = MenuItemQueryWindow(bar_, MENU_BYID, 400); });
  EXPECT_EQ(found, item.hwndSubMenu);
  Call([&] { found = MenuItemQueryWindow(bar_, MENU_BYID, kHelp); });
  EXPECT_EQ(found, NULLHANDLE) << "a plain item has no submenu";
  Call([&] { found = MenuItemQueryWindow(bar_, MENU_BYPOSITION, 0); });
  EXPECT_EQ(found, file_);

  // The empty template is the library's own resource: its module's menu 5016.
  HMODULE vimb = NULLHANDLE;
  ASSERT_EQ(DosQueryModuleHandle("VIMB", &vimb), NO_ERROR);
  Call([&] {
    HWND empty = WinLoadMenu(HWND_OBJECT, vimb, VIMB_EMPTY_MENU);
    EXPECT_TRUE(empty);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(empty, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0);
    WinDestroyWindow(empty);
    EXPECT_FALSE(WinLoadMenu(HWND_OBJECT, NULLHANDLE, VIMB_EMPTY_MENU))
        << "not a resource of the program";
  });
}

TEST_F(MenuHelperTest, ModifyGivesTheItemItsNewText) {
  BOOL answer = FALSE;
  Call([&] { answer = MenuItemModify(bar_, MENU_BYID, kOpen, kOpen, "~Reopen"); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Text(bar_, kOpen), "~Reopen");
  EXPECT_EQ(IdAt(file_, 0), kOpen);
  Call([&] { answer = MenuItemModify(bar_, MENU_BYPOSITION, 2, kHelp, "~Assistance"); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(Text(bar_, kHelp), "~Assistance");

  // An item that is not there: its record cannot be read, and no item has the new id either.
  CallReporting([&] { answer = MenuItemModify(bar_, MENU_BYID, 998, 999, "x"); }, "MenuItemModify",
                {2, 4});
  EXPECT_FALSE(answer);
}

TEST_F(MenuHelperTest, QueryItemFindsAnItemOfTheMenuByItsTextInAnyCase) {
  struct Case {
    HWND* menu;
    UCHAR selector;
    const char* text;
    ULONG found;
    USHORT result;
  } cases[] = {
      {&bar_, MENU_BYPOSITION, "~View as", 1, 1},
      {&bar_, MENU_BYID, "~VIEW AS", 1, kView},
      {&bar_, MENU_BYID, "~help", 1, kHelp},
      {&bar_, MENU_BYID, "View as", 0, 0xEEEE},  // the tilde counts
      {&bar_, MENU_BYID, "~Open", 0, 0xEEEE},    // not among the menu's own items
      {&file_, MENU_BYPOSITION, "~close", 1, 1},
  };
  for (const Case& c : cases) {
    USHORT result = 0xEEEE;
    ULONG found = 9;
    Call([&] { found = MenuQueryItem(*c.menu, c.selector, c.text, &result); });
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
  }
  ULONG found = 9;
  CallReporting([&] { found = MenuQueryItem(bar_, MENU_BYID, "~Help", nullptr); }, "MenuQueryItem",
                1);
  EXPECT_EQ(found, 0u);
}

}  // namespace
