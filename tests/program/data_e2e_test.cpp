// The Window Data viewer as its user meets it: the words of windows of other programs in all
// three views, the view's check marks, a class without words, the text limit, a view that stays
// with its window until a view is chosen again, and a dialog that is hidden, not closed.
#include <gtest/gtest.h>

#include <cstdio>

#include "data_view.h"
#include "program/test_windows.h"
#include "resource_ids.h"
#include "session_fixture.h"

namespace zoravent::test {
namespace {

// A view's text from the words as the window system reads them.
std::string ViewOf(HWND window, ULONG count, UCHAR view) {
  std::string text;
  CHAR value[16];
  for (ULONG row = 0; row < count; row += 16) {
    for (ULONG at = row; at < row + 16 && at < count; at += view == kViewLongs ? 4 : 2) {
      if (view == kViewLongs) {
        std::snprintf(value, sizeof value, "%08lX\t",
                      static_cast<unsigned long>(WinQueryWindowULong(window, LONG(at))));
      } else {
        USHORT word = WinQueryWindowUShort(window, LONG(at));
        if (view == kViewShorts) {
          std::snprintf(value, sizeof value, "%04X\t", unsigned(word));
        } else {
          std::snprintf(value, sizeof value, "%02X\t%02X\t", word & 0xFFu, unsigned(word >> 8));
        }
      }
      text += value;
    }
    text += '\n';
  }
  return text;
}

class DataTest : public ZoraventSessionTest {
 protected:
  void SetUp() override {
    ZoraventSessionTest::SetUp();
    StartSampleApp();
    StartTestWindows();
    // Where the other programs' windows leave its title bar free.
    WriteSetting("zoravent", "LOC", "DATA", "150,200");
    StartZoravent();
    data_ = TopLevel("Window Data", pid_);
    ASSERT_TRUE(data_);
    view_ = WinWindowFromID(data_, kDataView);
    ClickOn(WinWindowFromID(main_, kShowData));
    ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(data_); }));
  }

  void Take(HWND frame, HWND window) {
    Activate(frame);
    MoveTo(window);
    Keys({VK_F12});
    ASSERT_TRUE(WaitShown(window));
  }
  // View as > Bytes (b), Longs (l) or Shorts (s): the view's text once the item is checked,
  // which happens in the command that rebuilds the view, and the text is `expected` (when
  // given).
  std::string Choose(const char* key, const char* expected = nullptr) {
    USHORT item = key[0] == 'b' ? kCmdViewBytes : key[0] == 'l' ? kCmdViewLongs : kCmdViewShorts;
    ChooseMenu(data_, {"F10", "Enter", key});
    EXPECT_TRUE(WaitFor([&] {
      return MenuItemChecked(Menu(), item) && (!expected || ViewText() == expected);
    })) << ViewText();
    return ViewText();
  }
  // The whole text of the view, its line ends (which the entry field reports as CR LF) as line
  // feeds.
  std::string ViewText() const {
    static CHAR text[8192];
    text[0] = 0;
    WinQueryWindowText(view_, sizeof text, text);
    std::string lines;
    for (const CHAR* c = text; *c; ++c)
      if (!(c[0] == '\r' && c[1] == '\n')) lines += *c;
    return lines;
  }
  HWND Menu() const { return WinWindowFromID(data_, FID_MENU); }
  LONG TabStop() const { return LONGFROMMR(WinSendMsg(view_, MLM_QUERYTABSTOP, nullptr, nullptr)); }

  HWND data_ = 0, view_ = 0;
};

TEST_F(DataTest, TheWordsOfAnotherProgramsWindowInEveryView) {
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  for (ULONG i = 0; i < 12; ++i)
    ASSERT_EQ(WinQueryWindowULong(client, LONG(4 * i)), 0x5A000000u | (i + 1) * 0x00010101u);
  Take(sampleApp_, client);
  EXPECT_EQ(WaitInfoField(kInfoData, "48"), "48");
  EXPECT_EQ(ViewText(), "") << "no view before one is chosen";
  struct Case {
    const char* key;
    UCHAR view;
    USHORT item;
    LONG tabUnits;
  } cases[] = {{"b", kViewBytes, kCmdViewBytes, 3},
               {"l", kViewLongs, kCmdViewLongs, 9},
               {"s", kViewShorts, kCmdViewShorts, 5}};
  LONG charWidth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string expected = ViewOf(client, 48, c.view);
    std::string text = Choose(c.key, expected.c_str());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    for (USHORT item : {kCmdViewBytes, kCmdViewLongs, kCmdViewShorts})
      EXPECT_EQ(MenuItemChecked(Menu(), item), item == c.item) << item;
    ASSERT_EQ(TabStop() % c.tabUnits, 0);
    if (!charWidth) charWidth = TabStop() / c.tabUnits;
    EXPECT_EQ(TabStop(), c.tabUnits * charWidth);
    EXPECT_GT(charWidth, 0);
  }
  EXPECT_EQ(ViewText().substr(0, 20), "0101\t5A01\t0202\t5A02\t");

  // The example of eight bytes, whose longs are A1B2C3D4 and E5F6A718.
  Take(testWindows_, TestChild(kEightId));
  for (const char* text : {"D4\tC3\tB2\tA1\t18\tA7\tF6\tE5\t\n", "C3D4\tA1B2\tA718\tE5F6\t\n",
                           "A1B2C3D4\tE5F6A718\t\n"})
    EXPECT_EQ(Choose(text[2] == '\t' ? "b" : text[4] == '\t' ? "s" : "l", text), text);
}

TEST_F(DataTest, NoWordsGiveAnEmptyViewAndManyStopAtTheTextLimit) {
  HWND many = TestChild(kManyId);
  Take(testWindows_, many);
  EXPECT_EQ(WaitInfoField(kInfoData, "2048"), "2048");
  for (const char* key : {"b", "s", "l"}) {
    SCOPED_TRACE(key);
    std::string text = Choose(key);
    EXPECT_LE(text.size(), 4095u);
    EXPECT_GT(text.size(), 4095u - 10) << "the rows that fit, and the values of the next";
    EXPECT_EQ(text.back(), '\t') << "the text ends after the last value that fits";
  }
  std::string longs = ViewText();
  EXPECT_EQ(longs.substr(0, 37), "C0DE0000\tC0DE0001\tC0DE0002\tC0DE0003\t\n");

  Take(testWindows_, TestChild(kNoWordsId));
  EXPECT_EQ(WaitInfoField(kInfoData, "0"), "0");
  for (const char* key : {"b", "s", "l"}) EXPECT_EQ(Choose(key, ""), "") << key;
  EXPECT_FALSE(ZoraventShows("Utility .dll Error"));
}

TEST_F(DataTest, TheViewStaysWithItsWindowUntilAViewIsChosenAgain) {
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  Take(sampleApp_, client);
  std::string clientLongs = ViewOf(client, 48, kViewLongs);
  EXPECT_EQ(Choose("l", clientLongs.c_str()), clientLongs);
  Take(testWindows_, TestChild(kEightId));
  WinSendMsg(data_, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_EQ(ViewText(), clientLongs);
  EXPECT_EQ(Choose("l", "A1B2C3D4\tE5F6A718\t\n"), "A1B2C3D4\tE5F6A718\t\n");
}

TEST_F(DataTest, TheDialogIsHiddenNotClosedAndComesBackWhereItWas) {
  HWND box = WinWindowFromID(main_, kShowData);
  SWP before{};
  WinQueryWindowPos(data_, &before);
  // Its Close is disabled, so Alt+F4 does nothing, as in PM.
  Activate(data_);
  Type({"Alt+F4"});
  Move(Centre(data_).x + 1, Centre(data_).y);
  WinSendMsg(data_, WM_QUERYDLGCODE, nullptr, nullptr);
  EXPECT_TRUE(WinIsWindowVisible(data_));
  EXPECT_TRUE(Checked(box));
  // Hide in its system menu hides it and clears the main dialog's check box.
  Activate(data_);
  Type({"Alt+Space", "h"});
  EXPECT_TRUE(WaitFor([&] { return !WinIsWindowVisible(data_); }));
  EXPECT_FALSE(Checked(box));
  EXPECT_TRUE(WinIsWindow(hab_, data_));
  ClickOn(box);
  ASSERT_TRUE(WaitFor([&] { return WinIsWindowVisible(data_); }));
  SWP after{};
  WinQueryWindowPos(data_, &after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  // Sized by its border, the view keeps its margins.
  SWP view{};
  WinQueryWindowPos(view_, &view);
  SWP frame{};
  WinQueryWindowPos(data_, &frame);
  Activate(data_);
  Drag(POINTL{frame.x + frame.cx - 2, frame.y + 1}, POINTL{frame.x + frame.cx + 58, frame.y - 39});
  SWP sized{}, sizedView{};
  ASSERT_TRUE(WaitFor([&] {
    WinQueryWindowPos(data_, &sized);
    return sized.cx != frame.cx;
  }));
  WinQueryWindowPos(view_, &sizedView);
  EXPECT_EQ(sizedView.cx - view.cx, sized.cx - frame.cx);
  EXPECT_EQ(sizedView.cy - view.cy, sized.cy - frame.cy);
  EXPECT_EQ(sizedView.x, view.x);
  // The place it had at the end is where the next run shows it.
  std::string place;
  {
    CHAR text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(sized.x), long(sized.y),
                  long(sized.cx), long(sized.cy));
    place = text;
  }
  EXPECT_EQ(ExitZoravent(), 0);
  EXPECT_EQ(ReadSetting("zoravent", "LOC", "DATA"), place);
}

// Sized by its border as low as the frame lets it, the dialog leaves no room for the view;
// sized back, the view is as it was, below the action bar, not over it.
TEST_F(DataTest, SizedTooLowAndBackTheViewKeepsItsMargins) {
  SWP frame{}, view{};
  WinQueryWindowPos(data_, &frame);
  WinQueryWindowPos(view_, &view);
  HWND menu = WinWindowFromID(data_, FID_MENU);
  ASSERT_LT(ScreenRect(view_).yTop, ScreenRect(menu).yBottom);
  Activate(data_);
  // The bottom edge up to the top, and back down where it was.
  POINTL corner{frame.x + frame.cx - 2, frame.y + 1};
  Drag(corner, POINTL{corner.x, frame.y + frame.cy});
  SWP low{};
  ASSERT_TRUE(WaitFor([&] {
    WinQueryWindowPos(data_, &low);
    return low.cy < frame.cy;
  }));
  SWP lowView{};
  WinQueryWindowPos(view_, &lowView);
  EXPECT_EQ(lowView.cy, 0) << "the frame is " << low.cy << " high";
  Drag(POINTL{corner.x, low.y + 1}, corner);
  SWP back{};
  ASSERT_TRUE(WaitFor([&] {
    WinQueryWindowPos(data_, &back);
    return back.cy == frame.cy;
  })) << back.cy;
  SWP backView{};
  WinQueryWindowPos(view_, &backView);
  EXPECT_EQ(backView.cx, view.cx);
  EXPECT_EQ(backView.cy, view.cy);
  EXPECT_LT(ScreenRect(view_).yTop, ScreenRect(menu).yBottom) << "the view reaches the action bar";
}

// The view's text has a tab after every value. Shown as a parent in the Information dialog's
// lineage list, whose columns the tabs separate, it is one title with blanks for its tabs, as
// the Windows List shows it, and the class, id and handle stay in their columns.
TEST_F(DataTest, AViewWithItsTabsIsOneTitleInTheLineageList) {
  HWND client = WinWindowFromID(sampleApp_, FID_CLIENT);
  Take(sampleApp_, client);
  EXPECT_EQ(WaitInfoField(kInfoData, "48"), "48");
  std::string text = Choose("s");
  ASSERT_NE(text.find('\t'), std::string::npos);
  HWND scroll = WinWindowFromID(view_, FID_VERTSCROLL);
  ASSERT_TRUE(scroll);
  Take(data_, scroll);
  std::string title = Text(view_).substr(0, 100);
  for (char& c : title)
    if (c == '\t') c = ' ';
  CHAR line[256];
  std::snprintf(line, sizeof line, "%s\tWC_MLE\t%4d\t%08lX", title.c_str(), int(kDataView),
                static_cast<unsigned long>(view_));
  HWND parents = WinWindowFromID(info_, kInfoParents);
  // The multi-line entry field, the dialog and the desktop; the list is filled last.
  ASSERT_TRUE(WaitFor([&] { return WinQueryLboxCount(parents) == 3; }));
  std::vector<std::string> items = ListItems(parents);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], line);
}

}  // namespace
}  // namespace zoravent::test
