// The item messages of menus, against the action bar loaded from the test template and against
// menus built with MM_INSERTITEM.
#include <cstring>

#include "menu_fixture.h"

namespace pm::test::menu {
namespace {

using MenuItemsTest = MenuTest;

// Takes the low 16 bits of a reply. Negative SHORT answers therefore arrive as large unsigned
// values, which is why the tables below write USHORT(MIT_ERROR) and USHORT(MIT_NONE).
USHORT Answer(MRESULT r) {
  return SHORT1FROMMR(r);
}

// The queries all go to the bar. The second half of mp1 decides whether its submenus are searched
// too, and a position found that way counts within the submenu that holds the item, not within the
// bar.
TEST_F(MenuItemsTest, TemplateMenuAnswersPositionIdAndLookupQueries) {
  struct Case {
    const char* what;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    USHORT expected;
  };
  // The expected numbers follow from the template. "E~xit\tF3" has 8 characters with the tilde and
  // the tab counted, and kProduct stands at position 4 of Help because the separator takes
  // position 3.
  const Case cases[] = {
      {"count of the bar's own items", MM_QUERYITEMCOUNT, nullptr, nullptr, 3},
      {"id at position 0", MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr, kActions},
      {"id at position 2", MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), nullptr, kHelp},
      {"id past the end", MM_ITEMIDFROMPOSITION, MPFROMSHORT(3), nullptr, USHORT(MIT_ERROR)},
      {"id at a negative position", MM_ITEMIDFROMPOSITION, MPFROMSHORT(-1), nullptr,
       USHORT(MIT_ERROR)},
      {"position of an own item", MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kSettings, FALSE), nullptr,
       1},
      {"submenu item without include", MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kDebugger, FALSE),
       nullptr, USHORT(MIT_NONE)},
      {"submenu item with include", MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kDebugger, TRUE), nullptr,
       0},
      {"position counts the separator", MM_ITEMPOSITIONFROMID, MPFROM2SHORT(kProduct, TRUE),
       nullptr, 4},
      {"unknown id", MM_ITEMPOSITIONFROMID, MPFROM2SHORT(999, TRUE), nullptr, USHORT(MIT_NONE)},
      {"text length includes the marker and tab", MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(kExit),
       nullptr, 8},
      {"text length of an unknown id", MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(999), nullptr, 0},
      {"attributes of a plain item", MM_QUERYITEMATTR, MPFROM2SHORT(kBrowse, TRUE),
       MPFROMSHORT(0xFFFF), 0},
      {"an enabled item is valid", MM_ISITEMVALID, MPFROM2SHORT(kBrowse, TRUE), nullptr, TRUE},
      {"not found without include", MM_ISITEMVALID, MPFROM2SHORT(kBrowse, FALSE), nullptr, FALSE},
      {"a separator is not valid", MM_ISITEMVALID, MPFROM2SHORT(0, TRUE), nullptr, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Answer(Send(bar_, c.msg, c.mp1, c.mp2)), c.expected);
  }
}

// The record describes the item inside its own menu: kExit is asked of the bar, yet iPosition is
// 3, its place in the Actions pull-down. Without the include flag the same id is not found.
TEST_F(MenuItemsTest, QueryItemFillsTheRecordOfTheMenuThatHoldsIt) {
  struct Case {
    USHORT id;
    bool include;
    bool found;
    SHORT position;
    USHORT style;
    bool submenu;
  };
  // Id 0 finds the separator in Help, since no item searched before it carries that id. The rows
  // that are not found leave the remaining columns at 0, and these are not compared.
  const Case cases[] = {
      {kActions, false, true, 0, MIS_TEXT | MIS_SUBMENU, true},
      {kHelp, false, true, 2, MIS_TEXT | MIS_SUBMENU, true},
      {kExit, true, true, 3, MIS_TEXT, false},
      {kExit, false, false, 0, 0, false},
      {0, true, true, 3, MIS_SEPARATOR, false},
      {999, true, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh zeroed record for each row keeps values of the row before from satisfying the
    // comparisons below.
    MENUITEM mi{};
    bool found = LONGFROMMR(Send(bar_, MM_QUERYITEM, MPFROM2SHORT(c.id, c.include), &mi));
    ASSERT_EQ(found, c.found);
    if (!found) continue;
    EXPECT_EQ(mi.iPosition, c.position);
    EXPECT_EQ(mi.afStyle, c.style);
    EXPECT_EQ(mi.id, c.id);
    EXPECT_EQ(mi.hwndSubMenu != 0, c.submenu);
  }
  // A submenu of a template waits under the object window, owned by its menu, with its item's id.
  HWND settings = Submenu(bar_, kSettings);
  EXPECT_EQ(WinQueryWindow(settings, QW_PARENT), WinQueryObjectWindow(HWND_DESKTOP));
  EXPECT_EQ(WinQueryWindow(settings, QW_OWNER), bar_);
  EXPECT_EQ(WinQueryWindowUShort(settings, QWS_ID), kSettings);
  EXPECT_FALSE(WinIsWindowVisible(settings));
  // The count comes from the submenu addressed directly, so it is the two items of Settings and
  // not the three of the bar.
  EXPECT_EQ(Answer(Send(settings, MM_QUERYITEMCOUNT)), 2);
}

// The size given in the high half of mp1 includes the terminator: with 4 the buffer gets "~Br" and
// the answer is 3. A size of 0 leaves no room even for the terminator, so nothing is written,
// while an unknown id still yields an empty string.
TEST_F(MenuItemsTest, QueryItemTextFitsSmallBuffers) {
  struct Case {
    USHORT id;
    SHORT max;
    SHORT length;
    const char* text;  // nullptr: the buffer is left alone
  };
  const Case cases[] = {
      {kBrowse, 0, 0, nullptr},
      {kBrowse, 1, 0, ""},
      {kBrowse, 4, 3, "~Br"},
      {kBrowse, 7, 6, "~Brows"},
      {kBrowse, 8, 7, "~Browse"},
      {kExit, 64, 8, "E~xit\tF3"},
      {kProduct, 64, 20, "~Product information"},
      {999, 64, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " max " << c.max);
    char buffer[80];
    // The filler makes each stray write visible. The buffer is larger than the biggest size
    // passed, 80 against 64, so the byte checked after the terminator lies inside the array for
    // all rows.
    std::memset(buffer, '#', sizeof buffer);
    SHORT n = SHORT(Answer(Send(bar_, MM_QUERYITEMTEXT, MPFROM2SHORT(c.id, c.max), buffer)));
    EXPECT_EQ(n, c.length);
    if (!c.text) {
      EXPECT_EQ(buffer[0], '#');
      continue;
    }
    EXPECT_STREQ(buffer, c.text);
    // For "~Br" the terminator sits at index 3, so index 4 must still hold the filler.
    EXPECT_EQ(buffer[std::strlen(c.text) + 1], '#') << "wrote past the terminator";
  }
}

// The low word of mp2 is the mask of attributes to change and the high word their new values. The
// steps act on one item in turn, so each expected state builds on the one before and the rows
// cannot be reordered.
TEST_F(MenuItemsTest, SetItemAttrChecksUnchecksDisablesAndEnables) {
  struct Step {
    ULONG mp2;
    USHORT expected;  // MIA_CHECKED and MIA_DISABLED afterwards
  };
  // In 0xDFFF2000 the mask is 0x2000 and the value word has just that bit clear, so the check mark
  // goes. The value word also has 0x4000 set, but the mask leaves it out, so the disabled state is
  // not affected by it.
  const Step steps[] = {
      {0x20002000, MIA_CHECKED},
      {0x40004000, MIA_CHECKED | MIA_DISABLED},
      {0xDFFF2000, MIA_DISABLED},  // unchecking leaves the disabled state alone
      {0x20002000, MIA_CHECKED | MIA_DISABLED},
      {0xBFFF4000, MIA_CHECKED},
      {0xDFFF2000, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << s.mp2);
    EXPECT_TRUE(
        LONGFROMMR(Send(bar_, MM_SETITEMATTR, MPFROM2SHORT(kBrowse, TRUE), MPFROMLONG(s.mp2))));
    EXPECT_EQ(Answer(Send(bar_, MM_QUERYITEMATTR, MPFROM2SHORT(kBrowse, TRUE),
                          MPFROMSHORT(MIA_CHECKED | MIA_DISABLED))),
              s.expected);
    EXPECT_EQ(WinIsMenuItemChecked(bar_, kBrowse) != 0, (s.expected & MIA_CHECKED) != 0);
    EXPECT_EQ(WinIsMenuItemEnabled(bar_, kBrowse), !(s.expected & MIA_DISABLED));
  }
  // Only the item itself changes, and an item outside the search is not touched.
  EXPECT_EQ(Answer(Send(bar_, MM_QUERYITEMATTR, MPFROM2SHORT(kDebug, TRUE), MPFROMSHORT(0xFFFF))),
            0);
  // With the include flag off the search stops at the bar's own items, so kBrowse is not found and
  // the message fails. The last step left the item unchecked, which lets the next line prove that
  // nothing was set.
  EXPECT_FALSE(
      LONGFROMMR(Send(bar_, MM_SETITEMATTR, MPFROM2SHORT(kBrowse, FALSE), MPFROMLONG(0x20002000))));
  EXPECT_FALSE(WinIsMenuItemChecked(bar_, kBrowse));
}

// Validity depends on the path from the menu asked down to the item, whereas the enabled state is
// the item's own attribute. Disabling kSettings therefore makes kDebugger invalid when asked of
// the bar but leaves it enabled.
TEST_F(MenuItemsTest, ItemUnderADisabledSubmenuItemIsNotValid) {
  HWND settings = Submenu(bar_, kSettings);
  ASSERT_TRUE(WinEnableMenuItem(bar_, kSettings, FALSE));
  EXPECT_FALSE(WinIsMenuItemValid(bar_, kDebugger));
  EXPECT_TRUE(WinIsMenuItemEnabled(bar_, kDebugger));
  EXPECT_TRUE(WinIsMenuItemValid(settings, kDebugger)) << "from the submenu the way is open";
  // Now the item itself is disabled, reached through its disabled parent, so asking the submenu
  // directly no longer helps.
  ASSERT_TRUE(WinEnableMenuItem(bar_, kDebugger, FALSE));
  EXPECT_FALSE(WinIsMenuItemValid(settings, kDebugger));
}

// The answer is the position the item really got, which can differ from the one asked for: 100 is
// past the end and gives 4. MIT_END appends, but another negative position such as -5 is refused.
TEST_F(MenuItemsTest, InsertItemPlacesItemsAndAnswersTheirPositions) {
  HWND menu = MakeMenu();
  struct Case {
    SHORT position;
    USHORT id;
    SHORT expected;
  };
  // The menu grows as 1; 1 3; 1 2 3; 10 1 2 3; 10 1 2 3 5. The last row adds nothing, which gives
  // the order checked below.
  const Case cases[] = {
      {MIT_END, 1, 0}, {MIT_END, 3, 1}, {1, 2, 1}, {0, 10, 0}, {100, 5, 4}, {-5, 6, MIT_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string text = "Item " + std::to_string(c.id);
    EXPECT_EQ(Insert(menu, c.position, MIS_TEXT, c.id, text.c_str()), c.expected);
  }
  const USHORT order[] = {10, 1, 2, 3, 5};
  ASSERT_EQ(Answer(Send(menu, MM_QUERYITEMCOUNT)), std::size(order));
  for (SHORT pos = 0; pos < SHORT(std::size(order)); ++pos)
    EXPECT_EQ(Answer(Send(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos))), order[pos]);
  EXPECT_EQ(ItemText(menu, 3), "Item 3");
  // The five items take positions 0 to 4, so the separator lands at 5.
  EXPECT_EQ(Insert(menu, MIT_END, MIS_SEPARATOR, 0, nullptr), 5);
  EXPECT_EQ(ItemText(menu, 0), "") << "a separator has no text";
}

// A valid chain of three menus is built first, since the loop cases need a menu that already has a
// descendant. Each refused insert must also leave the item count as it was.
TEST_F(MenuItemsTest, InsertItemTakesOnlyMenusOfItsThreadThatMakeNoLoop) {
  HWND menu = MakeMenu();
  HWND sub = MakeMenu();
  HWND subsub = MakeMenu();
  ASSERT_EQ(Insert(menu, MIT_END, MIS_TEXT | MIS_SUBMENU, 1, "~Sub", sub), 0);
  ASSERT_EQ(Insert(sub, MIT_END, MIS_TEXT | MIS_SUBMENU, 2, "~Deeper", subsub), 0);
  ASSERT_EQ(Insert(subsub, MIT_END, MIS_TEXT, 3, "~Leaf"), 0);
  // Inserting a submenu makes the menu that receives it the owner.
  EXPECT_EQ(WinQueryWindow(sub, QW_OWNER), menu);
  EXPECT_EQ(ItemText(menu, 3), "~Leaf") << "found through two submenus";
  EXPECT_EQ(Answer(Send(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(3, TRUE))), 0);

  // This call runs on the test thread and not through Run, so the window belongs to another thread
  // than the menus that MakeMenu makes on the UI thread.
  HWND otherThread = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, NULLHANDLE,
                                     HWND_TOP, 9, nullptr, nullptr);
  ASSERT_NE(otherThread, 0u);
  struct Case {
    const char* what;
    HWND into;
    HWND submenu;
  };
  // The fourth row would close a circle: menu holds sub, sub holds subsub, and subsub would then
  // hold menu. A search that includes submenus would have no end in it.
  const Case cases[] = {
      {"no window", menu, NULLHANDLE},
      {"a window that is no menu", menu, frame_},
      {"the menu itself", menu, menu},
      {"a menu it belongs to", subsub, menu},
      {"a menu of another thread", menu, otherThread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SHORT before = SHORT(Answer(Send(c.into, MM_QUERYITEMCOUNT)));
    EXPECT_EQ(Insert(c.into, MIT_END, MIS_TEXT | MIS_SUBMENU, 4, "~Bad", c.submenu), MIT_ERROR);
    EXPECT_EQ(SHORT(Answer(Send(c.into, MM_QUERYITEMCOUNT))), before);
  }
  // The test thread made this window, so it destroys it itself and does not hand the call to the
  // UI thread.
  WinDestroyWindow(otherThread);
}

// When the item is found, the answer is the count left in the menu that held it. When it is not
// found, the answer is the count of the menu addressed, so a caller cannot tell failure from the
// number alone.
TEST_F(MenuItemsTest, DeleteAndRemoveAnswerTheItemsLeftInTheirMenu) {
  // Both handles are taken now because the bar can no longer name these submenus once their items
  // are gone.
  HWND settings = Submenu(bar_, kSettings);
  HWND help = Submenu(bar_, kHelp);
  struct Case {
    const char* what;
    ULONG msg;
    USHORT id;
    bool include;
    USHORT left;
  };
  // The 3 of the first row is Actions going from four items to three, while the 3 of the second is
  // the unchanged bar. Help goes from five to four, and the bar then shrinks from 3 to 2 to 1.
  const Case cases[] = {
      {"an Actions item", MM_DELETEITEM, kBrowse, true, 3},
      {"the same again: not found, the bar's count", MM_DELETEITEM, kBrowse, true, 3},
      {"a Help item removed", MM_REMOVEITEM, kUsing, true, 4},
      {"a submenu item not looked for", MM_DELETEITEM, kEnum, false, 3},
      {"the Settings item of the bar", MM_DELETEITEM, kSettings, false, 2},
      {"the Help item of the bar removed", MM_REMOVEITEM, kHelp, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Answer(Send(bar_, c.msg, MPFROM2SHORT(c.id, c.include))), c.left);
  }
  EXPECT_EQ(Answer(Send(bar_, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0))), kActions);
  EXPECT_FALSE(WinIsWindow(hab_, settings)) << "deleting destroys the submenu";
  ASSERT_TRUE(WinIsWindow(hab_, help)) << "removing keeps it";
  // Removing cuts the owner link, which is why destroying the frame below does not take this
  // submenu along.
  EXPECT_EQ(WinQueryWindow(help, QW_OWNER), 0u);
  Run([&] { WinDestroyWindow(frame_); });
  frame_ = 0;
  EXPECT_TRUE(WinIsWindow(hab_, help)) << "a removed submenu does not go with its old menu";
  // Nothing owns the removed submenu any more, so whoever removed it has to destroy it, on the
  // thread that made it.
  Run([&] { WinDestroyWindow(help); });
}

// The record is read whole, altered and written back, so the fields that are not meant to change
// keep their values.
TEST_F(MenuItemsTest, SetItemAndSetItemTextChangeAnItemFoundByItsId) {
  MENUITEM mi{};
  ASSERT_TRUE(LONGFROMMR(Send(bar_, MM_QUERYITEM, MPFROM2SHORT(kDebug, TRUE), &mi)));
  mi.afAttribute |= MIA_CHECKED;
  mi.hItem = 0x1234;
  // The id in mp1 is 0 here; the item is found through mi.id, which the query above filled with
  // kDebug.
  EXPECT_TRUE(LONGFROMMR(Send(bar_, MM_SETITEM, MPFROM2SHORT(0, TRUE), &mi)));
  EXPECT_TRUE(WinIsMenuItemChecked(bar_, kDebug));
  EXPECT_TRUE(WinSetMenuItemText(bar_, kDebug, "Stop ~Debug"));
  EXPECT_EQ(ItemText(bar_, kDebug), "Stop ~Debug");
  MENUITEM again{};
  // Reading the record again after the text change shows that the new text did not disturb the
  // item handle set before.
  ASSERT_TRUE(LONGFROMMR(Send(bar_, MM_QUERYITEM, MPFROM2SHORT(kDebug, TRUE), &again)));
  EXPECT_EQ(again.hItem, 0x1234u);
  EXPECT_TRUE(LONGFROMMR(Send(bar_, MM_SETITEMHANDLE, MPFROMSHORT(kDebug), MPFROMLONG(0x99))));
  ASSERT_TRUE(LONGFROMMR(Send(bar_, MM_QUERYITEM, MPFROM2SHORT(kDebug, TRUE), &again)));
  EXPECT_EQ(again.hItem, 0x99u);

  // The id names the item: a record with an id nobody has changes nothing.
  mi.id = 4711;
  EXPECT_FALSE(LONGFROMMR(Send(bar_, MM_SETITEM, MPFROM2SHORT(0, TRUE), &mi)));
  // The record in again still names kDebug, which exists, so the failure comes from the include
  // flag: kDebug lives in Actions, not in the bar.
  EXPECT_FALSE(LONGFROMMR(Send(bar_, MM_SETITEM, MPFROM2SHORT(0, FALSE), &again)))
      << "not one of the bar's own items";
  EXPECT_FALSE(WinSetMenuItemText(bar_, 4711, "nobody"));
}

TEST_F(MenuItemsTest, DefaultItemIsTheFirstUntilOneIsSet) {
  HWND settings = Submenu(bar_, kSettings);
  EXPECT_EQ(Answer(Send(settings, MM_QUERYDEFAULTITEMID)), kDebugger);
  EXPECT_TRUE(LONGFROMMR(Send(settings, MM_SETDEFAULTITEMID, MPFROMSHORT(kApplication))));
  EXPECT_EQ(Answer(Send(settings, MM_QUERYDEFAULTITEMID)), kApplication);
  // kBrowse belongs to Actions and not to this menu, so it is refused and the earlier default
  // stays.
  EXPECT_FALSE(LONGFROMMR(Send(settings, MM_SETDEFAULTITEMID, MPFROMSHORT(kBrowse))));
  EXPECT_EQ(Answer(Send(settings, MM_QUERYDEFAULTITEMID)), kApplication);
}

TEST_F(MenuItemsTest, LoadMenuMakesActionBarsOfFramesAndFindsTemplatesByModule) {
  ULONG style = WinQueryWindowULong(bar_, QWL_STYLE);
  EXPECT_TRUE(style & MS_ACTIONBAR);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_EQ(WinQueryWindowUShort(bar_, QWS_ID), FID_MENU);
  EXPECT_EQ(WinQueryWindow(bar_, QW_OWNER), frame_);
  EXPECT_EQ(WinWindowFromID(frame_, FID_MENU), bar_);

  // The handles expected to be 0 start at 1, and the one expected to be valid starts at 0, so a
  // call that did not run cannot pass the checks.
  HWND popup = 0, missing = 1, badTemplate = 1, noTemplate = 1;
  ERRORID missingError = 0, badError = 0, noTemplateError = 0;
  // The last field of the first row is 3, although just one row follows it. The template itself
  // gives the true number of rows, 2, so the two disagree and the format is rejected.
  const EMUMENUITEM broken[] = {{"~Open", 1, MIS_TEXT | MIS_SUBMENU, 0, 3},
                                {"~One", 2, MIS_TEXT, 0, 0}};
  const EMUMENUTEMPLATE brokenTemplate = {1, 437, 2, broken};
  // The last error is kept for each thread, so the calls and the queries for their errors run
  // together on the UI thread. Each error is read at once, before the next call can replace it.
  Run([&] {
    popup = WinLoadMenu(HWND_OBJECT, NULLHANDLE, kBarMenuId);
    missing = WinLoadMenu(frame_, NULLHANDLE, 4711);
    missingError = WinGetLastError(ui_->Hab());
    badTemplate = WinCreateMenu(HWND_OBJECT, const_cast<EMUMENUTEMPLATE*>(&brokenTemplate));
    badError = WinGetLastError(ui_->Hab());
    noTemplate = WinCreateMenu(HWND_OBJECT, nullptr);
    noTemplateError = WinGetLastError(ui_->Hab());
  });
  ASSERT_NE(popup, 0u);
  // The same template under the object window becomes an ordinary hidden menu without an owner;
  // the parent, not the template, decides whether an action bar results.
  EXPECT_FALSE(WinQueryWindowULong(popup, QWL_STYLE) & (MS_ACTIONBAR | WS_VISIBLE));
  EXPECT_EQ(WinQueryWindow(popup, QW_OWNER), 0u);
  EXPECT_EQ(Answer(Send(popup, MM_QUERYITEMCOUNT)), 3);
  EXPECT_EQ(missing, 0u);
  // An ERRORID also carries a severity, so the error code is extracted before comparing.
  EXPECT_EQ(ERRORIDERROR(missingError), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(badTemplate, 0u);
  EXPECT_EQ(ERRORIDERROR(badError), PMERR_INVALID_RESOURCE_FORMAT);
  EXPECT_EQ(noTemplate, 0u);
  EXPECT_EQ(ERRORIDERROR(noTemplateError), PMERR_INVALID_PARAMETERS);
  Run([&] { WinDestroyWindow(popup); });
}

TEST_F(MenuItemsTest, MissingPointersAreRefused) {
  struct Case {
    const char* what;
    ULONG msg;
    MPARAM mp1;
    USHORT expected;
  };
  // The ids named here exist in the bar, so a refusal can come from the null mp2 alone and not
  // from a failed search.
  const Case cases[] = {
      {"insert without a record", MM_INSERTITEM, nullptr, USHORT(MIT_ERROR)},
      {"query into nothing", MM_QUERYITEM, MPFROM2SHORT(kBrowse, TRUE), FALSE},
      {"set from nothing", MM_SETITEM, MPFROM2SHORT(0, TRUE), FALSE},
      {"text into nothing", MM_QUERYITEMTEXT, MPFROM2SHORT(kBrowse, 10), 0},
      {"rectangle into nothing", MM_QUERYITEMRECT, MPFROM2SHORT(kBrowse, TRUE), FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Answer(Send(bar_, c.msg, c.mp1, nullptr)), c.expected);
  }
  EXPECT_EQ(Answer(Send(bar_, MM_QUERYITEMCOUNT)), 3);
  EXPECT_TRUE(WinSetMenuItemText(bar_, kBrowse, nullptr)) << "no text is an empty text";
  EXPECT_EQ(ItemText(bar_, kBrowse), "");
}

}  // namespace
}  // namespace pm::test::menu
