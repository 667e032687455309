// The combination box: an entry field over a list box. The list's messages and the window text go
// through the box; choosing in the list fills the entry field; a drop-down box shows its list on
// demand (CBM_SHOWLIST, the button, Alt+Down) and takes it up again after a choice; the owner
// hears CBN_ codes.
#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

constexpr USHORT kListId = 0x029a, kEditId = 0x029b;

class ComboTest : public OwnedControlTest {
 protected:
  HWND MakeCombo(ULONG style) {
    HWND cb = Create(WC_COMBOBOX, WS_VISIBLE | style, 10, 10, 200, 150, "");
    OnUi([&] {
      for (const char* t : {"red", "green", "blue"})
        WinSendMsg(cb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(t));
    });
    Settle();
    return cb;
  }
  std::string Text(HWND hwnd) {
    char buf[64] = {};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
  }
  std::vector<USHORT> ComboCodes() { return Notifications(); }
};

TEST_F(ComboTest, IsAnEntryFieldOverAListBox) {
  HWND cb = MakeCombo(CBS_SIMPLE);
  HWND edit = WinWindowFromID(cb, kEditId), list = WinWindowFromID(cb, kListId);
  ASSERT_NE(edit, NULLHANDLE);
  ASSERT_NE(list, NULLHANDLE);
  char name[8] = {};
  WinQueryClassName(edit, sizeof name, name);
  EXPECT_STREQ(name, "#6");
  WinQueryClassName(list, sizeof name, name);
  EXPECT_STREQ(name, "#7");
  EXPECT_EQ(SendLong(cb, LM_QUERYITEMCOUNT), 3);
  EXPECT_EQ(SendLong(list, LM_QUERYITEMCOUNT), 3);
  EXPECT_TRUE(WinIsWindowVisible(list)) << "a simple box shows its list always";
  EXPECT_EQ(SendLong(cb, CBM_ISLISTSHOWING), TRUE);
  ClearLog();
  Send(cb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  EXPECT_EQ(Text(edit), "green");
  EXPECT_EQ(Text(cb), "green");
  auto codes = ComboCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_LBSELECT), codes.end());
  OnUi([&] { EXPECT_TRUE(WinSetWindowText(cb, "violet")); });
  EXPECT_EQ(Text(edit), "violet");
  EXPECT_EQ(Text(cb), "violet");
}

TEST_F(ComboTest, ADropDownListComesAndGoes) {
  HWND cb = MakeCombo(CBS_DROPDOWN);
  HWND list = WinWindowFromID(cb, kListId);
  EXPECT_FALSE(WinIsWindowVisible(list));
  EXPECT_EQ(SendLong(cb, CBM_ISLISTSHOWING), FALSE);
  // The button at the right end of the entry field drops the list down.
  ClearLog();
  Click(cb, 192, 140);
  EXPECT_TRUE(WinIsWindowVisible(list));
  EXPECT_EQ(ComboCodes(), std::vector<USHORT>{CBN_SHOWLIST});
  // A click on an item chooses it and takes the list up.
  SWP swp;
  WinQueryWindowPos(list, &swp);
  LONG itemHeight = 0;
  {
    HPS hps = WinGetPS(list);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    itemHeight = fm.lMaxAscender + fm.lMaxDescender;
  }
  Click(list, 40, swp.cy - 2 - itemHeight * 2 - itemHeight / 2);
  EXPECT_EQ(Text(cb), "blue");
  EXPECT_FALSE(WinIsWindowVisible(list));
  // Alt+Down in the entry field drops it again, Esc takes it up; Down chooses the next item.
  HWND edit = WinWindowFromID(cb, kEditId);
  OnUi([&] { WinSetFocus(HWND_DESKTOP, edit); });
  Key(VK_DOWN, 0, VK_ALT);
  EXPECT_TRUE(WinIsWindowVisible(list));
  Key(VK_ESC);
  EXPECT_FALSE(WinIsWindowVisible(list));
  Send(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  Key(VK_DOWN);
  EXPECT_EQ(Text(cb), "green");
  // Below the entry field a box without its list lets the mouse through to what is behind.
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(cb, WM_HITTEST, MPFROM2SHORT(50, 20)))), HT_TRANSPARENT);
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(cb, WM_HITTEST, MPFROM2SHORT(50, 140)))), HT_NORMAL);
}

TEST_F(ComboTest, TypingInTheEntryFieldIsTheBoxsText) {
  HWND cb = MakeCombo(CBS_DROPDOWN);
  HWND edit = WinWindowFromID(cb, kEditId);
  OnUi([&] { WinSetFocus(HWND_DESKTOP, cb); });
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit) << "the box hands the focus to its entry field";
  ClearLog();
  Type("teal");
  EXPECT_EQ(Text(cb), "teal");
  auto codes = ComboCodes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EFCHANGE), 4);
}

}  // namespace
}  // namespace pm::test
