// The tab-stop list box as an application meets it: a control of class "TSListbox" in a window,
// filled with the ordinary list-box messages, whose items show in columns under a heading that
// follows sideways scrolling, and whose notifications arrive under its own id.
#include <vimb/vimb.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/tslb.h"
#include "platform/controls/listbox/control_fixture.h"

namespace vimb::test {
namespace {

using pm::test::OwnedControlTest;
using vimb::tslb::kHeadingId;
using vimb::tslb::kListId;

constexpr LONG kX = 20, kY = 40, kCx = 600, kCy = 200;
// The list box's border, which its items never cover.
constexpr LONG kBorder = 2;

class TabStopListBox : public OwnedControlTest {
 protected:
  void SetUp() override {
    OwnedControlTest::SetUp();
    OnUi([&] { registered_ = TSLBRegisterClass(WinQueryAnchorBlock(owner_)); });
    ASSERT_TRUE(registered_);
  }

  HWND MakeControl(ULONG style = WS_VISIBLE, PVOID presParams = nullptr) {
    control_ =
        Create(TSLB_CLASS, style, kX, kY, kCx, kCy, "", pm::test::kControlId, nullptr, presParams);
    list_ = WinWindowFromID(owner_, kListId);
    heading_ = WinWindowFromID(owner_, kHeadingId);
    EXPECT_TRUE(list_ && heading_);
    return control_;
  }

  LONG AverageCharWidth() {
    LONG width = 0;
    OnUi([&] {
      HPS hps = WinGetPS(list_);
      FONTMETRICS fm{};
      GpiQueryFontMetrics(hps, sizeof fm, &fm);
      width = fm.lAveCharWidth;
      WinReleasePS(hps);
    });
    return width;
  }

  LONG SetTabStops(std::vector<LONG> stops) {
    return SendLong(control_, LM_SETTABSTOPS, MPFROMSHORT(stops.size()), MPFROMP(stops.data()));
  }
  LONG SetHeading(const std::string& text) {
    return SendLong(control_, LM_SETHDGTEXT, MPFROMSHORT(text.size() + 1), MPFROMP(text.c_str()));
  }
  void Insert(const std::string& text) {
    Send(control_, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
  }
  void Repaint() {
    OnUi([&] {
      WinInvalidateRect(list_, nullptr, TRUE);
      WinInvalidateRect(heading_, nullptr, TRUE);
    });
    Settle();
  }

  static SWP PosOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  // Where runs of ink begin along the middle row of a strip of `window` that starts at `top`
  // and is `height` high (window coordinates), on the background colour given, between `from`
  // and `to` (the whole width when 0).
  static std::vector<LONG> InkStarts(HWND window, LONG top, LONG height, uint32_t background,
                                     LONG from = 0, LONG to = 0) {
    std::vector<LONG> starts;
    SWP swp = PosOf(window);
    LONG y = top - height / 2;
    bool inInk = false;
    for (LONG x = from; x < (to ? to : swp.cx); ++x) {
      bool ink = Pel(window, x, y) != background;
      if (ink && !inInk) starts.push_back(x);
      inInk = ink;
    }
    return starts;
  }
  // The ink runs of the first item's row, inside the list's border and left of its scroll bar.
  std::vector<LONG> FirstItemInk(LONG itemHeight) {
    SWP swp = PosOf(list_);
    LONG right = swp.cx - kBorder - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    return InkStarts(list_, swp.cy - kBorder, itemHeight, SysRgb(SYSCLR_WINDOW), kBorder, right);
  }
  LONG ItemHeight() { return PosOf(heading_).cy; }

  BOOL registered_ = FALSE;
  HWND control_ = 0, list_ = 0, heading_ = 0;
};

// Relative to the first field, where every other field's ink begins.
std::vector<LONG> Relative(const std::vector<LONG>& starts) {
  std::vector<LONG> out;
  out.reserve(starts.size());
  for (LONG s : starts) out.push_back(s - starts.front());
  return out;
}

TEST_F(TabStopListBox, ShowsEachFieldOfAnItemInItsColumn) {
  struct Case {
    const char* what;
    std::vector<LONG> stops;  // empty: LM_SETTABSTOPS not sent
    bool sendStops;
    std::string item;
    std::vector<LONG> starts;  // in average character widths from the first field
  } cases[] = {
      {"four fields under three stops", {25, 45, 60}, true, "I\tI\tI\tI", {0, 25, 45, 60}},
      {"six fields under three stops show four",
       {25, 45, 60},
       true,
       "I\tI\tI\tI\tI\tI",
       {0, 25, 45, 60}},
      {"an empty field keeps its column", {25, 45, 60}, true, "I\t\tI\tI", {0, 45, 60}},
      {"no tab: one column", {25, 45, 60}, true, "I", {0}},
      {"no stops sent: only the first field", {}, false, "I\tI\tI", {0}},
      {"a count of 0: one column", {}, true, "I\tI\tI", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeControl();
    LONG w = AverageCharWidth();
    LONG h = ItemHeight();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    if (c.sendStops) {
      std::vector<LONG> stops;
      for (LONG s : c.stops) stops.push_back(s * w);
      EXPECT_EQ(SetTabStops(stops), LONG(stops.size() + 1));
    }
    Insert(c.item);
    Repaint();
    std::vector<LONG> expected;
    for (LONG s : c.starts) expected.push_back(s * w);
    EXPECT_EQ(Relative(FirstItemInk(h)), expected);
    OnUi([&] { WinDestroyWindow(control_); });
  }
}

TEST_F(TabStopListBox, TheHeadingTakesTheTopAndFollowsTheItemsSideways) {
  MakeControl(WS_VISIBLE | LS_HORZSCROLL | LS_NOADJUSTPOS);
  LONG w = AverageCharWidth();
  SWP whole = PosOf(list_);
  EXPECT_FALSE(WinIsWindowVisible(heading_)) << "no heading text yet";
  EXPECT_EQ(whole.cy, kCy) << "the list has the whole area";

  EXPECT_EQ(SetHeading(std::string(300, 'x')), 255);
  EXPECT_EQ(SetHeading(""), 0);
  EXPECT_FALSE(WinIsWindowVisible(heading_)) << "an empty heading stays hidden";

  std::vector<LONG> stops = {30 * w, 60 * w, 90 * w};
  SetTabStops(stops);
  EXPECT_EQ(SetHeading("I\tI\tI\tI"), 7);
  Insert("I\tI\tI\tI");
  Repaint();
  SWP heading = PosOf(heading_), list = PosOf(list_);
  ASSERT_TRUE(WinIsWindowVisible(heading_));
  EXPECT_EQ(heading.y + heading.cy, kY + kCy) << "the heading is the top strip";
  EXPECT_EQ(list.y, kY);
  EXPECT_EQ(list.cy, kCy - heading.cy);
  uint32_t back = SysRgb(SYSCLR_DIALOGBACKGROUND);
  std::vector<LONG> titles = InkStarts(heading_, heading.cy, heading.cy, back);
  std::vector<LONG> items = FirstItemInk(heading.cy);
  ASSERT_GE(titles.size(), 2u);
  ASSERT_EQ(Relative(titles), Relative(items)) << "the heading's columns are the items'";
  LONG offset = items[0] - titles[0];

  Send(list_, WM_HSCROLL, MPFROMSHORT(FID_HORZSCROLL), MPFROM2SHORT(0, SB_PAGERIGHT));
  Settle();
  std::vector<LONG> scrolledTitles = InkStarts(heading_, heading.cy, heading.cy, back);
  std::vector<LONG> scrolledItems = FirstItemInk(heading.cy);
  ASSERT_NE(scrolledItems, items) << "the list scrolled";
  ASSERT_EQ(scrolledTitles.size(), scrolledItems.size());
  for (size_t i = 0; i < scrolledTitles.size(); ++i)
    EXPECT_EQ(scrolledTitles[i] + offset, scrolledItems[i]) << "column " << i;

  // Resized, the control keeps its heading at its top edge.
  OnUi([&] { WinSetWindowPos(control_, HWND_TOP, 0, 0, kCx, kCy + 60, SWP_SIZE); });
  Settle();
  heading = PosOf(heading_);
  list = PosOf(list_);
  EXPECT_EQ(heading.y + heading.cy, kY + kCy + 60);
  EXPECT_EQ(list.cy, kCy + 60 - heading.cy);
}

TEST_F(TabStopListBox, ListMessagesGoToTheListAndItsNotificationsComeBackUnderItsId) {
  MakeControl();
  // The application's window word holds a whole pointer beside the control's own.
  int mine = 0;
  OnUi([&] { WinSetWindowPtr(control_, QWL_USER, &mine); });
  Insert("first");
  Insert("second");
  EXPECT_EQ(SendLong(control_, LM_QUERYITEMCOUNT), 2);
  EXPECT_EQ(SendLong(list_, LM_QUERYITEMCOUNT), 2);
  EXPECT_EQ(SetHeading("TITLE"), 5);
  EXPECT_EQ(WinQueryWindowPtr(control_, QWL_USER), &mine);

  ClearLog();
  SWP list = PosOf(list_);
  Click(list_, 40, list.cy - 4 - ItemHeight() / 2);
  Settle();
  std::vector<pm::test::OwnerMessage> notes = OwnerLog({WM_CONTROL});
  ASSERT_FALSE(notes.empty());
  for (const auto& m : notes) {
    EXPECT_EQ(SHORT1FROMMP(m.mp1), pm::test::kControlId);
    EXPECT_EQ(HWNDFROMMP(m.mp2), list_);
  }
  EXPECT_EQ(SendLong(control_, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), 0);

  OnUi([&] { WinSetFocus(HWND_DESKTOP, control_); });
  Settle();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list_) << "the focus goes into the list";
}

TEST_F(TabStopListBox, DoubleClicksOnTheHeadingSelectAllOrNothingInAMultipleSelectionList) {
  for (ULONG style : {ULONG(LS_MULTIPLESEL), ULONG(0)}) {
    SCOPED_TRACE(style ? "multiple selection" : "single selection");
    MakeControl(WS_VISIBLE | style);
    SetHeading("HEADING");
    for (const char* text : {"a", "b", "c"}) Insert(text);
    Settle();
    SWP heading = PosOf(heading_);
    POINTL p{heading.cx / 2, heading.cy / 2};
    WinMapWindowPoints(heading_, HWND_DESKTOP, &p, 1);
    auto selected = [&] {
      int count = 0;
      for (SHORT at = LIT_FIRST;;) {
        at = SHORT(SendLong(list_, LM_QUERYSELECTION, MPFROMSHORT(at)));
        if (at == LIT_NONE) return count;
        ++count;
      }
    };
    DoubleClick(heading_, heading.cx / 2, heading.cy / 2);
    EXPECT_EQ(selected(), style ? 3 : 0);
    ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(EmuInjectMouse(p.x, p.y, EMU_BUTTON2), ULONG(NO_ERROR));
      ASSERT_EQ(EmuInjectMouse(p.x, p.y, 0), ULONG(NO_ERROR));
    }
    WaitInput();
    EXPECT_EQ(selected(), 0);
    OnUi([&] { WinDestroyWindow(control_); });
  }
}

TEST_F(TabStopListBox, TakesItsPartsWithItWhenDestroyed) {
  MakeControl();
  SetTabStops({40, 80});
  SetHeading("A\tB");
  Insert("a\tb");
  HWND list = list_, heading = heading_;
  OnUi([&] { WinDestroyWindow(control_); });
  Settle();
  EXPECT_FALSE(WinIsWindow(0, list));
  EXPECT_FALSE(WinIsWindow(0, heading));
  // With its parent: the parts may go before or after the control.
  MakeControl();
  SetHeading("A\tB");
  Insert("a\tb");
  HWND owner = owner_;
  OnUi([&] { WinDestroyWindow(owner); });
  EXPECT_FALSE(WinIsWindow(0, list_));
}

TEST_F(TabStopListBox, MeasuresItsRowsInTheFontItsListDraws) {
  auto stripHeight = [&](PCSZ font) {
    std::vector<ULONG> params(3 + 16, 0);
    params[0] = 2 * sizeof(ULONG) + ULONG(std::strlen(font) + 1);
    params[1] = PP_FONTNAMESIZE;
    params[2] = ULONG(std::strlen(font) + 1);
    std::memcpy(&params[3], font, std::strlen(font) + 1);
    HWND probe = Create(WC_STATIC, 0, 0, 0, 10, 10, "", 77, nullptr, params.data());
    LONG h = 0;
    OnUi([&] {
      HPS hps = WinGetPS(probe);
      POINTL box[TXTBOX_COUNT];
      GpiQueryTextBox(hps, 1, const_cast<PCHAR>("W"), TXTBOX_COUNT, box);
      h = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
      WinReleasePS(hps);
      WinDestroyWindow(probe);
    });
    return h;
  };
  LONG big = stripHeight("24.Helv");
  ASSERT_GT(big, stripHeight("8.Helv"));
  struct Case {
    const char* what;
    std::string font;  // of the control's owner
    const char* measured;
  } cases[] = {
      {"a font of its owner", "24.Helv", "24.Helv"},
      {"a face without a size takes 8 points", "Helv", "8.Helv"},
      {"a face name of 50 characters", std::string(50, 'Q'), "8.System Proportional"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnUi([&] {
      WinSetPresParam(owner_, PP_FONTNAMESIZE, ULONG(c.font.size() + 1),
                      const_cast<char*>(c.font.c_str()));
    });
    MakeControl();
    SetHeading("Heading");
    Insert("Wj");
    Insert("Wj");
    Settle();
    EXPECT_EQ(PosOf(heading_).cy, stripHeight(c.measured));
    // The rows of the list are that high too.
    SWP list = PosOf(list_);
    LONG top = list.cy - kBorder - 1;
    std::vector<LONG> rows;
    uint32_t back = SysRgb(SYSCLR_WINDOW);
    bool inInk = false;
    for (LONG y = top; y > 0; --y) {
      bool ink = false;
      for (LONG x = kBorder; x < 40 && !ink; ++x) ink = Pel(list_, x, y) != back;
      if (ink && !inInk) rows.push_back(y);
      inInk = ink;
    }
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0] - rows[1], stripHeight(c.measured));
    OnUi([&] { WinDestroyWindow(control_); });
  }
}

}  // namespace
}  // namespace vimb::test
