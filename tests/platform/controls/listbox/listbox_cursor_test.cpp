// The list box's cursor, a dotted frame drawn by exclusive-or, as a user sees it: on selected
// and unselected items alike, and gone without a trace from the item it leaves.
#include <algorithm>
#include <vector>

#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

constexpr LONG kHeight = 20;
constexpr LONG kItems = 6;

class ListCursor : public OwnedControlTest {
 protected:
  // Six items of 20 pels, all shown.
  HWND MakeList(ULONG style) {
    HWND lb = 0;
    OnUi([&] {
      lb = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS | style, 10, 10, 160,
                           kItems * kHeight + 4, owner_, HWND_TOP, kControlId, nullptr, nullptr);
      WinSendMsg(lb, LM_SETITEMHEIGHT, MPFROMLONG(kHeight), nullptr);
      for (const char* f : {"Apple", "Banana", "Cherry", "Date", "Elder", "Fig"})
        WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(f));
    });
    Settle();
    return lb;
  }
  void ClickItem(HWND lb, LONG i) { Click(lb, 60, kItems * kHeight + 2 - i * kHeight - 10); }
  std::vector<LONG> Selection(HWND lb) {
    std::vector<LONG> walk;
    for (LONG at = LIT_FIRST;;) {
      at = SHORT(SHORT1FROMMR(Send(lb, LM_QUERYSELECTION, MPFROMSHORT(at))));
      if (at == LIT_NONE || walk.size() > size_t(kItems)) return walk;
      walk.push_back(at);
    }
  }

  // The pels of the top and bottom rows of item i, right of where its text could reach.
  std::vector<uint32_t> Edges(HWND lb, LONG i) {
    std::vector<uint32_t> pels;
    LONG top = kItems * kHeight + 2 - i * kHeight - 1;
    for (LONG y : {top, top - kHeight + 1})
      for (LONG x = 70; x < 130; ++x) pels.push_back(Pel(lb, x, y));
    return pels;
  }
  // Item i as it looks with the cursor on it (`cursor`) or not: the edges are its background,
  // with the frame's dots in its text colour on many of them when the cursor is there.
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
};

TEST_F(ListCursor, ItsFrameShowsOnSelectedAndUnselectedItemsAndLeavesNoTrace) {
  struct Step {
    const char* what;
    std::function<void(HWND)> act;
    LONG cursor;
    std::vector<LONG> selected;
  };
  struct Case {
    const char* list;
    ULONG style;
    std::vector<Step> steps;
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
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.what);
      s.act(lb);
      ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), lb);
      EXPECT_EQ(SHORT(SHORT1FROMMR(Send(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)))),
                s.cursor);
      ASSERT_EQ(Selection(lb), s.selected);
      for (LONG i = 0; i < kItems; ++i) {
        bool selected = std::find(s.selected.begin(), s.selected.end(), i) != s.selected.end();
        ExpectItem(lb, i, selected, i == s.cursor);
      }
    }
    OnUi([&] { WinDestroyWindow(lb); });
  }
}

}  // namespace
}  // namespace pm::test
