// sampleapp as a user meets it, on a desktop of the test's own and driven by injected keys and
// clicks: its secondary frames close alone and the main frame ends it, Help > About shows a
// message box, its combination box drops a list of several rows, and F1 shows the help panel of
// the window or menu item at hand.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/png_file.h"
#include "sampleapp.h"
#include "support/desktop_fixture.h"
#include "support/painted.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// The ids of the list and the entry field of a combination box.
constexpr USHORT kComboListId = 0x029a, kComboEditId = 0x029b;

struct Key {
  ULONG vkey, scan, chr;
};
constexpr Key kAlt{VK_ALT, 0x38, 0}, kF1{VK_F1, 0x3B, 0}, kF4{VK_F4, 0x3E, 0},
    kF10{VK_F10, 0x44, 0}, kDown{VK_DOWN, 0x50, 0}, kEsc{VK_ESC, 0x01, 0},
    kEnter{VK_NEWLINE, 0x1C, '\r'}, kH{0, 0x23, 'h'}, kA{0, 0x1E, 'a'};

class SampleApp : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    std::string program = BinPath("sampleapp");
    std::string block = program + '\0' + '\0';
    char failed[CCHMAXPATH] = {};
    RESULTCODES result{};
    ASSERT_EQ(DosExecPgm(failed, sizeof failed, EXEC_ASYNCRESULT, block.c_str(), nullptr, &result,
                         program.c_str()),
              NO_ERROR);
    pid_ = result.codeTerminate;
    // The controls dialog is made last.
    ASSERT_TRUE(WaitUntil([&] { return TopLevel("Sample Controls") != NULLHANDLE; }));
    main_ = TopLevel("Sample Application");
    ASSERT_TRUE(main_);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    DesktopTest::TearDown();
  }

  static std::string Text(HWND hwnd) {
    char text[512] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }

  // The application's visible top-level window with exactly this title, or 0.
  HWND TopLevel(const std::string& title) const {
    HWND found = NULLHANDLE;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    while (HWND hwnd = WinGetNextWindow(henum)) {
      PID pid = 0;
      TID tid = 0;
      if (WinQueryWindowProcess(hwnd, &pid, &tid) && pid == pid_ && Text(hwnd) == title &&
          WinIsWindowVisible(hwnd))
        found = hwnd;
    }
    WinEndEnumWindows(henum);
    return found;
  }

  bool Running() const {
    RESULTCODES result{};
    PID ended = 0;
    return DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, pid_) ==
           ERROR_CHILD_NOT_COMPLETE;
  }

  // The keys pressed in order and released in the other order, as a chord.
  static void Press(const std::vector<Key>& chord) {
    for (const Key& k : chord) ASSERT_EQ(EmuInjectKey(k.vkey, k.scan, k.chr, TRUE), NO_ERROR);
    for (auto k = chord.rbegin(); k != chord.rend(); ++k)
      ASSERT_EQ(EmuInjectKey(k->vkey, k->scan, k->chr, FALSE), NO_ERROR);
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  }

  static void Click(HWND hwnd) {
    RECTL rect{};
    ASSERT_TRUE(WinQueryWindowRect(hwnd, &rect));
    ClickAt(hwnd, rect.xRight / 2, rect.yTop / 2);
  }
  // A click at a point of the window (window coordinates).
  static void ClickAt(HWND hwnd, LONG x, LONG y) {
    POINTL at{x, y};
    ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1));
    ASSERT_EQ(EmuInjectMouse(at.x, at.y, EMU_BUTTON1), NO_ERROR);
    ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  }

  // Clicks the frame's title bar, which makes it the active window.
  static void Activate(HWND frame) {
    Click(WinWindowFromID(frame, FID_TITLEBAR));
    EXPECT_TRUE(WaitUntil([&] { return WinQueryActiveWindow(HWND_DESKTOP) == frame; }));
  }

  // The heading of the panel the help window shows, empty while it shows none.
  std::string ShownHeading() const {
    HWND help = TopLevel("Sample Application Help");
    std::string heading;
    std::vector<HWND> pending{help};
    while (help && !pending.empty()) {
      HWND hwnd = pending.back();
      pending.pop_back();
      std::string text = Text(hwnd);
      if (hwnd != help && WinIsWindowShowing(hwnd) && text.find('\n') != std::string::npos)
        heading = text.substr(0, text.find('\n'));
      HENUM henum = WinBeginEnumWindows(hwnd);
      while (HWND child = WinGetNextWindow(henum)) pending.push_back(child);
      WinEndEnumWindows(henum);
    }
    return heading;
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  PID pid_ = 0;
  HWND main_ = NULLHANDLE;
};

TEST_F(SampleApp, SecondaryFramesCloseAloneAndTheMainFrameEndsTheApplication) {
  const char* const secondary[] = {
      "Sample Application with a title that is much longer than one hundred characters, so "
      "that whoever reads it must cut it somewhere",
      "Sample Owner 3", "Sample Owner 2", "Sample Owner 1"};
  for (const char* title : secondary) {
    SCOPED_TRACE(title);
    HWND frame = TopLevel(title);
    ASSERT_TRUE(frame);
    Activate(frame);
    Press({kAlt, kF4});
    EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(hab_, frame); }));
    EXPECT_TRUE(Running());
    EXPECT_TRUE(WinIsWindowVisible(main_));
  }
  // The controls dialog is hidden, for it is there to be inspected.
  HWND dialog = TopLevel("Sample Controls");
  Activate(dialog);
  Press({kAlt, kF4});
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindowVisible(dialog); }));
  EXPECT_TRUE(Running());

  Activate(main_);
  Press({kAlt, kF4});
  RESULTCODES result{};
  PID ended = 0;
  ASSERT_TRUE(WaitUntil(
      [&] { return DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, pid_) == NO_ERROR; }));
  EXPECT_EQ(result.codeTerminate, ULONG(TC_EXIT));
  EXPECT_EQ(result.codeResult, 0u);
}

TEST_F(SampleApp, HelpAboutShowsAMessageBox) {
  Activate(main_);
  Press({kAlt, kH});
  Press({kA});
  HWND box = NULLHANDLE;
  ASSERT_TRUE(WaitUntil([&] { return (box = TopLevel("About Sample Application")) != 0; }));
  EXPECT_EQ(WinQueryWindow(box, QW_OWNER), main_);
  bool tells = false;
  HENUM henum = WinBeginEnumWindows(box);
  while (HWND hwnd = WinGetNextWindow(henum))
    tells = tells || Text(hwnd).find("for inspectors and debuggers") != std::string::npos;
  WinEndEnumWindows(henum);
  EXPECT_TRUE(tells);
  Press({kEnter});
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(hab_, box); }));
  EXPECT_TRUE(Running());
}

TEST_F(SampleApp, TheCombinationBoxDropsItsListOfFourItemsOverTheControlsBelow) {
  HWND dialog = TopLevel("Sample Controls");
  HWND combo = WinWindowFromID(dialog, sampleapp::kComboId);
  HWND list = WinWindowFromID(combo, kComboListId), edit = WinWindowFromID(combo, kComboEditId);
  ASSERT_TRUE(combo && list && edit);
  SWP box{}, field{}, dropped{};
  ASSERT_TRUE(WinQueryWindowPos(combo, &box) && WinQueryWindowPos(edit, &field));
  // The template's height spans the entry field and the open list: far more than the field.
  EXPECT_GT(box.cy, 4 * field.cy);

  // The dialog inactive, as a user finds it after working in the main window, and a click on
  // the button at the right end of the entry field once the dialog shows.
  Activate(main_);
  ASSERT_TRUE(WaitUntil([&] { return Painted(dialog); }));
  LONG cxButton = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  ClickAt(combo, box.cx - cxButton / 2, field.y + field.cy / 2);
  ASSERT_TRUE(WaitUntil([&] { return WinIsWindowVisible(list); }));
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  ASSERT_TRUE(WinQueryWindowPos(list, &dropped));
  EXPECT_EQ(dropped.y, 0) << "the list reaches down to the bottom of the box";
  EXPECT_LE(dropped.y + dropped.cy, field.y) << "and up to the entry field";
  EXPECT_GE(dropped.y + dropped.cy, field.y - 4);
  // All four items fit, so there is nothing to scroll.
  HWND bar = WinWindowFromID(list, FID_VERTSCROLL);
  ASSERT_TRUE(bar);
  MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr);
  EXPECT_EQ(SHORT1FROMMR(range), SHORT2FROMMR(range));

  // The screen shows the list over the slider below the entry field: the window colour of its
  // items where the slider would show the dialog's background.
  RECTL over{};
  ASSERT_TRUE(WinQueryWindowRect(WinWindowFromID(dialog, 143), &over));
  WinMapWindowPoints(WinWindowFromID(dialog, 143), list, reinterpret_cast<PPOINTL>(&over), 2);
  over = {std::max<LONG>(over.xLeft, 2), std::max<LONG>(over.yBottom, 2),
          std::min<LONG>(over.xRight, dropped.cx - 2 - cxButton),
          std::min<LONG>(over.yTop, dropped.cy - 2)};
  WinMapWindowPoints(list, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&over), 2);
  std::string file = testing::TempDir() + "sampleapp_combo_" + std::to_string(getpid()) + ".png";
  uint32_t window = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0)) & 0xFFFFFF;
  size_t pels = 0, white = 0;
  // The application paints in its own time: the screen is looked at once it has painted all of
  // the dialog, until it shows the list.
  auto showsTheList = [&] {
    if (!Painted(dialog)) return false;
    Picture screen;
    if (EmuSnapshot(file.c_str(), HWND_DESKTOP) != NO_ERROR || !ReadPng(file, &screen))
      return false;
    pels = white = 0;
    for (LONG y = over.yBottom; y < over.yTop; ++y)
      for (LONG x = over.xLeft; x < over.xRight; ++x, ++pels)
        white += screen.At(uint32_t(x), screen.height - 1 - uint32_t(y)) == window;
    return pels > 0 && white * 10 >= pels * 7;
  };
  EXPECT_TRUE(WaitUntil(showsTheList)) << white << " of " << pels << " pels";
  std::remove(file.c_str());

  // The fourth row is there to be clicked: it chooses its item and the list goes up.
  LONG row = 0;
  {
    HPS hps = WinGetPS(list);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    row = fm.lMaxAscender + fm.lMaxDescender;
  }
  ClickAt(list, dropped.cx / 3, dropped.cy - 2 - 3 * row - row / 2);
  EXPECT_TRUE(WaitUntil([&] { return Text(combo) == "Fourth item"; })) << Text(combo);
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindowVisible(list); }));
}

TEST_F(SampleApp, F1ShowsTheHelpPanelOfTheWindowOrMenuItemAtHand) {
  HWND dialog = TopLevel("Sample Controls");
  struct Case {
    const char* what;
    std::function<void()> reach;
    const char* heading;
  } cases[] = {
      {"the main window", [&] { Activate(main_); }, "Sample Application"},
      {"the dialog's handle field", [&] { Click(WinWindowFromID(dialog, 101)); }, "Handle field"},
      {"a frame of the owner chain", [&] { Activate(TopLevel("Sample Owner 2")); }, "Owner chain"},
      {"the long-titled frame",
       [&] {
         HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
         while (HWND hwnd = WinGetNextWindow(henum))
           if (Text(hwnd).starts_with("Sample Application with a title")) Activate(hwnd);
         WinEndEnumWindows(henum);
       },
       "Long title"},
      {"File > Open in menu mode",
       [&] {
         Activate(main_);
         Press({kF10});
         Press({kDown});
       },
       "Open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.reach();
    Press({kF1});
    EXPECT_TRUE(WaitUntil([&] { return ShownHeading() == c.heading; })) << ShownHeading();
    // The help window is dismissed, as it covers the windows of the next case.
    Press({kEsc});
    EXPECT_TRUE(WaitUntil([&] { return ShownHeading().empty(); }));
  }
}

}  // namespace
}  // namespace pm::test
