// Owner-drawn list boxes: the item height asked with WM_MEASUREITEM, WM_DRAWITEM with the
// OWNERITEM record for every item painted, and PM's protocol for a change of selection: the item
// is drawn again with fsState and fsStateOld telling the new and the old state; an owner that
// answers FALSE leaves the drawing to the list box, one that answers TRUE with the states still
// unequal has the list box invert the item, and one that clears them has drawn it all itself.
#include "platform/controls/listbox/control_fixture.h"

namespace pm::test {
namespace {

constexpr SHORT kItemHeight = 20;

class OwnerDrawn : public OwnedControlTest {
 protected:
  // An owner-drawn list of `count` items ("item 0", ...) with item handles 100 + i, made and
  // filled in one go on the controls' thread, then painted.
  HWND MakeList(int count, ULONG style = 0) {
    HWND lb = 0;
    OnUi([&] {
      lb = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW | style, 10, 10, 200,
                           106, owner_, HWND_TOP, kControlId, nullptr, nullptr);
      for (int i = 0; i < count; ++i) {
        std::string text = "item " + std::to_string(i);
        WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text.c_str()));
        WinSendMsg(lb, LM_SETITEMHANDLE, MPFROMSHORT(i), MPFROMLONG(100 + i));
      }
    });
    EXPECT_NE(lb, NULLHANDLE);
    Settle();
    return lb;
  }

  // Draws every item it is asked to draw in one colour; a mere change of selection it leaves to
  // the list box, as owners that draw only text commonly do.
  static OwnerReaction PaintsInColour(LONG color, SHORT height = kItemHeight) {
    return [color, height](ULONG msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
      if (msg == WM_MEASUREITEM) return MRFROM2SHORT(height, 0);
      if (msg != WM_DRAWITEM) return std::nullopt;
      auto* item = static_cast<POWNERITEM>(PVOIDFROMMP(mp2));
      if (item->fsState == item->fsStateOld) WinFillRect(item->hps, &item->rclItem, color);
      return MRFROMLONG(TRUE);
    };
  }

  // The middle of the right half of an item, where no text is.
  static POINTL Probe(const OWNERITEM& item) {
    return {item.rclItem.xRight - 20, (item.rclItem.yBottom + item.rclItem.yTop) / 2};
  }

  OWNERITEM DrawnItem(LONG index) {
    OWNERITEM found{};
    for (const OwnerMessage& m : OwnerLog({WM_DRAWITEM}))
      if (m.item.idItem == index) found = m.item;
    return found;
  }
};

TEST_F(OwnerDrawn, MeasuresOnceAndDrawsEveryItemWithItsRecord) {
  SetOwnerReaction(PaintsInColour(CLR_YELLOW));
  HWND lb = MakeList(3);
  auto log = OwnerLog({WM_MEASUREITEM, WM_DRAWITEM});
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].msg, ULONG(WM_MEASUREITEM));
  EXPECT_EQ(SHORT1FROMMP(log[0].mp1), kControlId);
  EXPECT_EQ(SHORT1FROMMP(log[0].mp2), 0);
  LONG top = 0;
  for (LONG i = 0; i < 3; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const OwnerMessage& m = log[size_t(i) + 1];
    ASSERT_EQ(m.msg, ULONG(WM_DRAWITEM));
    EXPECT_EQ(SHORT1FROMMP(m.mp1), kControlId);
    EXPECT_EQ(m.item.hwnd, lb);
    EXPECT_NE(m.item.hps, NULLHANDLE);
    EXPECT_EQ(m.item.idItem, i);
    EXPECT_EQ(m.item.hItem, ULONG_PTR(100 + i));
    EXPECT_EQ(m.item.fsState, 0u);
    EXPECT_EQ(m.item.fsStateOld, 0u);
    EXPECT_EQ(m.item.rclItem.yTop - m.item.rclItem.yBottom, kItemHeight);
    EXPECT_EQ(m.item.rclItem.xLeft, 2) << "inside the border";
    if (i == 0) {
      top = m.item.rclItem.yTop;
    } else {
      EXPECT_EQ(m.item.rclItem.yTop, top - i * kItemHeight) << "items follow one another";
    }
  }
  // The list box shrank to whole items of the measured height, keeping its top edge.
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(lb, &swp));
  EXPECT_EQ(swp.cy, 5 * kItemHeight + 4);
  EXPECT_EQ(swp.y + swp.cy, 10 + 106);
  EXPECT_EQ(top, swp.cy - 2);
}

TEST_F(OwnerDrawn, ASelectionChangeRedrawsBothItemsWithTheirOldAndNewState) {
  SetOwnerReaction(PaintsInColour(CLR_YELLOW));
  HWND lb = MakeList(4);
  ClearLog();
  Send(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  Send(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
  Settle();
  struct Row {
    ULONG msg;
    LONG item;  // WM_DRAWITEM: idItem; WM_CONTROL: notification code
    ULONG state, stateOld;
  } expected[] = {
      {WM_DRAWITEM, 1, 1, 0}, {WM_CONTROL, LN_SELECT, 0, 0}, {WM_DRAWITEM, 1, 0, 1},
      {WM_DRAWITEM, 2, 1, 0}, {WM_CONTROL, LN_SELECT, 0, 0},
  };
  auto log = OwnerLog({WM_DRAWITEM, WM_CONTROL});
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(log[i].msg, expected[i].msg);
    if (log[i].msg == WM_DRAWITEM) {
      EXPECT_EQ(log[i].item.idItem, expected[i].item);
      EXPECT_EQ(log[i].item.fsState, expected[i].state);
      EXPECT_EQ(log[i].item.fsStateOld, expected[i].stateOld);
      EXPECT_EQ(log[i].item.hItem, ULONG_PTR(100 + expected[i].item));
    } else {
      EXPECT_EQ(SHORT2FROMMP(log[i].mp1), USHORT(expected[i].item));
      EXPECT_EQ(HWNDFROMMP(log[i].mp2), lb);
    }
  }
}

TEST_F(OwnerDrawn, TheOwnersAnswerDecidesWhoHighlights) {
  struct Case {
    const char* what;
    OwnerReaction reaction;
    // The colour the selected item shows, from the colour an unselected item shows.
    std::function<uint32_t(uint32_t plain)> selected;
  } cases[] = {
      {"FALSE: the list box draws the item and its highlight",
       [](ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
         if (msg == WM_MEASUREITEM) return MRFROM2SHORT(kItemHeight, 0);
         if (msg == WM_DRAWITEM) return MRFROMLONG(FALSE);
         return std::nullopt;
       },
       [](uint32_t) { return SysRgb(SYSCLR_HILITEBACKGROUND); }},
      {"TRUE with the states left unequal: the list box inverts the owner's drawing",
       PaintsInColour(CLR_YELLOW), [](uint32_t plain) { return ~plain & 0xFFFFFF; }},
      {"TRUE with the states cleared: the owner's highlight stays as drawn",
       [](ULONG msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
         if (msg == WM_MEASUREITEM) return MRFROM2SHORT(kItemHeight, 0);
         if (msg != WM_DRAWITEM) return std::nullopt;
         auto* item = static_cast<POWNERITEM>(PVOIDFROMMP(mp2));
         WinFillRect(item->hps, &item->rclItem, item->fsState ? CLR_RED : CLR_YELLOW);
         item->fsState = item->fsStateOld = FALSE;
         return MRFROMLONG(TRUE);
       },
       [](uint32_t) { return 0xFF0000u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOwnerReaction(c.reaction);
    ClearLog();
    HWND lb = MakeList(3);
    POINTL p0 = Probe(DrawnItem(0)), p1 = Probe(DrawnItem(1));
    uint32_t plain = Pel(lb, p1.x, p1.y);
    Send(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    EXPECT_EQ(Pel(lb, p1.x, p1.y), c.selected(plain)) << "after the selection changed";
    EXPECT_EQ(Pel(lb, p0.x, p0.y), plain) << "the other items are left alone";
    // Painting afresh shows the same.
    OnUi([&] { WinInvalidateRect(lb, nullptr, FALSE); });
    Settle();
    EXPECT_EQ(Pel(lb, p1.x, p1.y), c.selected(plain)) << "after a full redraw";
    Send(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(FALSE));
    EXPECT_EQ(Pel(lb, p1.x, p1.y), plain) << "after deselecting";
    OnUi([&] { WinDestroyWindow(lb); });
  }
}

TEST_F(OwnerDrawn, AnOwnerThatGivesNoHeightGetsTheFontsAndLmSetItemHeightChangesIt) {
  SetOwnerReaction(PaintsInColour(CLR_YELLOW, 0));
  HWND lb = MakeList(2, LS_NOADJUSTPOS);
  LONG fontHeight = DrawnItem(0).rclItem.yTop - DrawnItem(0).rclItem.yBottom;
  EXPECT_GT(fontHeight, 8);
  ClearLog();
  EXPECT_EQ(SendLong(lb, LM_SETITEMHEIGHT, MPFROMLONG(33)), TRUE);
  EXPECT_EQ(SendLong(lb, LM_SETITEMHEIGHT, MPFROMLONG(0)), FALSE);
  Settle();
  EXPECT_EQ(DrawnItem(1).rclItem.yTop - DrawnItem(1).rclItem.yBottom, 33);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(lb, &swp));
  EXPECT_EQ(swp.cy, 106) << "LS_NOADJUSTPOS keeps the size given";
}

TEST_F(OwnerDrawn, AHorizontallyScrolledListMeasuresEachItemAndShiftsItsRectangles) {
  SetOwnerReaction([](ULONG msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
    if (msg == WM_MEASUREITEM) return MRFROM2SHORT(kItemHeight, 400 + SHORT1FROMMP(mp2));
    if (msg == WM_DRAWITEM) return MRFROMLONG(TRUE);
    return std::nullopt;
  });
  HWND lb = MakeList(3, LS_HORZSCROLL);
  std::vector<USHORT> measured;
  for (const OwnerMessage& m : OwnerLog({WM_MEASUREITEM})) measured.push_back(SHORT1FROMMP(m.mp2));
  EXPECT_EQ(measured, (std::vector<USHORT>{0, 0, 1, 2})) << "once for the height, then per item";
  OWNERITEM before = DrawnItem(0);
  EXPECT_EQ(before.rclItem.xRight - before.rclItem.xLeft, 402) << "as wide as the widest item";
  OnUi([&] { WinSetFocus(HWND_DESKTOP, lb); });
  ClearLog();
  Key(VK_RIGHT);
  OWNERITEM after = DrawnItem(0);
  EXPECT_LT(after.rclItem.xLeft, before.rclItem.xLeft);
  EXPECT_EQ(after.rclItem.xRight - after.rclItem.xLeft, 402);
  EXPECT_EQ(Notifications(), std::vector<USHORT>{LN_SCROLL});
}

}  // namespace
}  // namespace pm::test
