// Selecting in a list box with the mouse and the keyboard, as a user does it (injected input),
// and what the owner hears of it: the LN_ notifications in order, for single, multiple
// (LS_MULTIPLESEL) and extended (LS_EXTENDEDSEL) selection; and the cursor, a dotted frame drawn
// by exclusive-or, as the user sees it.
#include <algorithm>
#include <vector>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

constexpr LONG kHeight = 20;
const char* const kFruit[] = {"Apple", "Banana", "Cherry",   "Date", "Elder",
                              "Fig",   "Grape",  "Honeydew", "Kiwi", "Lemon"};

// One user action, the LN_ codes it alone must cause, in order, and the whole selection
// afterwards. Steps share one list, so each starts from the state the previous one left.
struct Step {
  const char* what;
  std::function<void()> act;
  std::vector<USHORT> notifications;
  std::vector<LONG> selection;
};

class ListInput : public OwnedControlTest {
 protected:
  // Ten items of 20 pels in a list whose area shows five of them.
  HWND MakeList(ULONG style) {
    HWND lb = 0;
    OnUi([&] {
      lb = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS | style, 10, 10, 200,
                           5 * kHeight + 4, owner_, HWND_TOP, kControlId, nullptr, nullptr);
      WinSendMsg(lb, LM_SETITEMHEIGHT, MPFROMLONG(kHeight), nullptr);
      for (const char* f : kFruit) WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(f));
    });
    Settle();
    return lb;
  }
  // The middle of item i while the first item shown is `top`.
  void ClickItem(HWND lb, LONG i, ULONG modifier = 0, LONG top = 0) {
    Click(lb, 60, 5 * kHeight + 2 - (i - top) * kHeight - kHeight / 2, modifier);
  }
  std::vector<LONG> Selection(HWND lb) {
    std::vector<LONG> walk;
    for (LONG at = LIT_FIRST;;) {
      at = SHORT(SHORT1FROMMR(Send(lb, LM_QUERYSELECTION, MPFROMSHORT(at))));
      if (at == LIT_NONE || walk.size() > 20) return walk;
      walk.push_back(at);
    }
  }
  // The pels of the top and bottom rows of item i of those shown from the top, right of where
  // its text could reach and left of the scroll bar.
  std::vector<uint32_t> Edges(HWND lb, LONG i) {
    std::vector<uint32_t> pels;
    LONG top = 5 * kHeight + 2 - i * kHeight - 1;
    for (LONG y : {top, top - kHeight + 1})
      for (LONG x = 70; x < 170; ++x) pels.push_back(Pel(lb, x, y));
    return pels;
  }
  // Item i as it looks with the cursor on it or not: its edges are its background, with the
  // frame's dots in its text colour on many of them when the cursor is there.
  void ExpectItem(HWND lb, LONG i, bool selected, bool cursor) {
    uint32_t back = SysRgb(selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW);
    uint32_t fore = SysRgb(selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT);
    std::vector<uint32_t> pels = Edges(lb, i);
    size_t dots = 0, others = 0;
    for (uint32_t p : pels) {
      if (p == fore) ++dots;
      if (p != fore && p != back) ++others;
    }
    SCOPED_TRACE(testing::Message() << "item " << i << (selected ? ", selected" : ", unselected"));
    EXPECT_EQ(others, 0u);
    if (cursor) {
      EXPECT_GE(dots, pels.size() / 3) << "the frame shows";
    } else {
      EXPECT_EQ(dots, 0u) << "no frame";
    }
  }
  void Run(HWND lb, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      ClearLog();
      s.act();
      EXPECT_EQ(Notifications(), s.notifications);
      for (const OwnerMessage& m : OwnerLog({WM_CONTROL})) {
        EXPECT_EQ(SHORT1FROMMP(m.mp1), kControlId);
        EXPECT_EQ(HWNDFROMMP(m.mp2), lb);
      }
      EXPECT_EQ(Selection(lb), s.selection);
    }
  }
};

// LN_SCROLL is expected only where the target is out of view. End brings items 5 to 9 into view
// and Home goes back to 0; page down reaches 4, the last of the five rows already shown, so
// nothing scrolls. The letter then goes to 6, which makes item 2 the top one, and the double click
// on the fourth row hits 2 + 3 = 5.
TEST_F(ListInput, SingleSelectionFollowsClicksArrowsAndLetters) {
  HWND lb = MakeList(0);
  Run(lb, {
              {"a click selects and takes the focus",
               [&] { ClickItem(lb, 2); },
               {LN_SETFOCUS, LN_SELECT},
               {2}},
              {"down", [&] { Key(VK_DOWN); }, {LN_SELECT}, {3}},
              {"up", [&] { Key(VK_UP); }, {LN_SELECT}, {2}},
              {"end scrolls to the last item", [&] { Key(VK_END); }, {LN_SCROLL, LN_SELECT}, {9}},
              {"down at the end changes nothing", [&] { Key(VK_DOWN); }, {}, {9}},
              {"home", [&] { Key(VK_HOME); }, {LN_SCROLL, LN_SELECT}, {0}},
              {"page down goes a page less one", [&] { Key(VK_PAGEDOWN); }, {LN_SELECT}, {4}},
              {"a letter goes to the next item it begins",
               [&] { Key(0, 'g'); },
               {LN_SCROLL, LN_SELECT},
               {6}},
              {"a letter without an item is ignored", [&] { Key(0, 'z'); }, {}, {6}},
              {"enter", [&] { Key(VK_NEWLINE, '\r'); }, {LN_ENTER}, {6}},
              {"a double click selects and enters",
               [&] { DoubleClick(lb, 60, 5 * kHeight + 2 - 3 * kHeight - kHeight / 2); },
               {LN_SELECT, LN_ENTER},
               {5}},  // the list shows items 2 to 6 since 'g'
          });
  // The Enter key went on to the owner after LN_ENTER, for a dialog's default button.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), lb);
}

TEST_F(ListInput, DraggingMovesTheSelectionAlong) {
  HWND lb = MakeList(0);
  // The drag starts at height 92, in the row of item 0 (82 to 102), and ends 60 lower at 32, in
  // the row of item 3 (22 to 42).
  POINTL from{60, 5 * kHeight - 8}, to{60, 5 * kHeight - 8 - 3 * kHeight};
  WinMapWindowPoints(lb, HWND_DESKTOP, &from, 1);
  WinMapWindowPoints(lb, HWND_DESKTOP, &to, 1);
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, 0), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, EMU_BUTTON1), ULONG(NO_ERROR));
  // The button is still down here, which makes this move a drag. It jumps over items 1 and 2, so
  // only the press and the arrival are announced as LN_SELECT.
  ASSERT_EQ(EmuInjectMouse(to.x, to.y, EMU_BUTTON1), ULONG(NO_ERROR));
  ASSERT_EQ(EmuInjectMouse(to.x, to.y, 0), ULONG(NO_ERROR));
  WaitInput();
  EXPECT_EQ(Selection(lb), std::vector<LONG>{3});
  EXPECT_EQ(Notifications(), (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT, LN_SELECT}));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE) << "the release lets the mouse go";
}

TEST_F(ListInput, MultipleSelectionTogglesWithClicksAndTheSpaceBar) {
  HWND lb = MakeList(LS_MULTIPLESEL);
  Run(lb,
      {
          {"a click selects", [&] { ClickItem(lb, 1); }, {LN_SETFOCUS, LN_SELECT}, {1}},
          {"another adds", [&] { ClickItem(lb, 3); }, {LN_SELECT}, {1, 3}},
          {"a click on a selected item deselects it", [&] { ClickItem(lb, 1); }, {LN_SELECT}, {3}},
          {"arrows move only the cursor", [&] { Key(VK_DOWN); }, {}, {3}},
          {"space toggles the cursor's item", [&] { Key(VK_SPACE, ' '); }, {LN_SELECT}, {2, 3}},
          {"again", [&] { Key(VK_SPACE, ' '); }, {LN_SELECT}, {3}},
          {"alt+space is the frame's system menu, not the list's",
           [&] { Key(VK_SPACE, ' ', VK_ALT); },
           {},
           {3}},
          {"ctrl+/ selects everything",
           [&] { Key(0, '/', VK_CTRL); },
           {LN_SELECT},
           {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
          {"ctrl+\\ nothing", [&] { Key(0, '\\', VK_CTRL); }, {LN_SELECT}, {}},
      });
}

// The cursor and the selection part ways here. The plain click on 4 puts both there, shift+up
// takes in 3, and ctrl+up moves the cursor alone to 2, which is why ctrl+space adds 2. The final
// plain arrow goes from 2 to 3 and drops the rest.
TEST_F(ListInput, ExtendedSelectionTakesShiftForRangesAndCtrlForSingles) {
  HWND lb = MakeList(LS_EXTENDEDSEL | LS_MULTIPLESEL);
  Run(lb,
      {
          {"a click selects one item", [&] { ClickItem(lb, 1); }, {LN_SETFOCUS, LN_SELECT}, {1}},
          {"shift+click selects the range",
           [&] { ClickItem(lb, 3, VK_SHIFT); },
           {LN_SELECT},
           {1, 2, 3}},
          {"ctrl+click adds one", [&] { ClickItem(lb, 0, VK_CTRL); }, {LN_SELECT}, {0, 1, 2, 3}},
          {"ctrl+click on a selected one removes it",
           [&] { ClickItem(lb, 2, VK_CTRL); },
           {LN_SELECT},
           {0, 1, 3}},
          {"a plain click starts again", [&] { ClickItem(lb, 4); }, {LN_SELECT}, {4}},
          {"shift+up extends from there", [&] { Key(VK_UP, 0, VK_SHIFT); }, {LN_SELECT}, {3, 4}},
          {"ctrl+up moves only the cursor", [&] { Key(VK_UP, 0, VK_CTRL); }, {}, {3, 4}},
          {"ctrl+space adds the cursor's item",
           [&] { Key(VK_SPACE, ' ', VK_CTRL); },
           {LN_SELECT},
           {2, 3, 4}},
          {"a plain arrow selects only the item it reaches",
           [&] { Key(VK_DOWN); },
           {LN_SELECT},
           {3}},
      });
}

TEST_F(ListInput, ItsScrollBarsScrollIt) {
  HWND lb = MakeList(LS_HORZSCROLL);
  OnUi([&] {
    WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END),
               MPFROMP("an item far wider than the list box that shows it"));
  });
  HWND vertical = WinWindowFromID(lb, FID_VERTSCROLL);
  HWND horizontal = WinWindowFromID(lb, FID_HORZSCROLL);
  ASSERT_NE(vertical, NULLHANDLE);
  ASSERT_NE(horizontal, NULLHANDLE);
  SWP v, h;
  WinQueryWindowPos(vertical, &v);
  WinQueryWindowPos(horizontal, &h);
  // The list is 200 wide with a border of 2, so the vertical bar must end at 198; the horizontal
  // bar ends where the vertical one begins.
  EXPECT_EQ(v.x + v.cx, 200 - 2) << "inside the border, at the right";
  EXPECT_EQ(h.y, 2) << "inside the border, at the bottom";
  EXPECT_EQ(h.x + h.cx, v.x);
  // The lower arrow of the vertical bar takes the list a line down.
  Click(vertical, v.cx / 2, 4);
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), 1);
  // No LN_SETFOCUS is expected: a click on the scroll bar does not give the list the focus.
  EXPECT_EQ(Notifications(), std::vector<USHORT>{LN_SCROLL});
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(vertical, SBM_QUERYPOS))), 1);
  // And the right arrow of the horizontal bar a little to the right.
  ClearLog();
  Click(horizontal, h.cx - 4, h.cy / 2);
  EXPECT_EQ(Notifications(), std::vector<USHORT>{LN_SCROLL});
  // Only the direction is checked, as the size of the horizontal step is not part of the test.
  EXPECT_GT(SHORT(SHORT1FROMMR(Send(horizontal, SBM_QUERYPOS))), 0);
  // The list scrolls by itself to show the item the keyboard takes the cursor to.
  ClearLog();
  // The clicks on the bars left the focus elsewhere, and keys go to the window that has it.
  OnUi([&] { WinSetFocus(HWND_DESKTOP, lb); });
  Key(VK_END);
  EXPECT_EQ(SHORT(SHORT1FROMMR(Send(vertical, SBM_QUERYPOS))), SendLong(lb, LM_QUERYTOPINDEX));
  // The horizontal bar takes up the room of the fifth row, so four whole rows remain: items 7 to
  // 10, with 7 at the top.
  EXPECT_EQ(SendLong(lb, LM_QUERYTOPINDEX), 11 - 4) << "the last of eleven items at the bottom";
}

TEST_F(ListInput, TheCursorFrameShowsOnSelectedAndUnselectedItemsAndLeavesNoTrace) {
  struct Move {
    const char* what;
    std::function<void(HWND)> act;
    LONG cursor;
    std::vector<LONG> selected;
  };
  struct Case {
    const char* list;
    ULONG style;
    std::vector<Move> moves;
  } cases[] = {
      {"single selection",
       0,
       {{"a click selects the item and puts the cursor on it",
         [&](HWND lb) { ClickItem(lb, 2); },
         2,
         {2}},
        {"down moves both", [&](HWND) { Key(VK_DOWN); }, 3, {3}}}},
      {"multiple selection",
       LS_MULTIPLESEL,
       {{"a click", [&](HWND lb) { ClickItem(lb, 1); }, 1, {1}},
        {"down moves the cursor off the selection", [&](HWND) { Key(VK_DOWN); }, 2, {1}},
        {"up moves it back", [&](HWND) { Key(VK_UP); }, 1, {1}},
        {"space deselects under the cursor", [&](HWND) { Key(VK_SPACE, ' '); }, 1, {}},
        {"space selects again", [&](HWND) { Key(VK_SPACE, ' '); }, 1, {1}},
        {"a second click selects another item", [&](HWND lb) { ClickItem(lb, 4); }, 4, {1, 4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    HWND lb = MakeList(c.style);
    for (const Move& m : c.moves) {
      SCOPED_TRACE(m.what);
      m.act(lb);
      ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), lb);
      EXPECT_EQ(SHORT(SHORT1FROMMR(Send(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)))),
                m.cursor);
      ASSERT_EQ(Selection(lb), m.selected);
      for (LONG i = 0; i < 5; ++i) {
        bool selected = std::find(m.selected.begin(), m.selected.end(), i) != m.selected.end();
        ExpectItem(lb, i, selected, i == m.cursor);
      }
    }
    OnUi([&] { WinDestroyWindow(lb); });
  }
}

}  // namespace
}  // namespace pm::test
