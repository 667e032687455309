// sampleapp as a user meets it, on a desktop of the test's own and driven by injected keys and
// clicks: its secondary frames close alone and the main frame ends it, Help > About shows a
// message box, and F1 shows the help panel of the window or menu item at hand.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <functional>
#include <string>
#include <vector>

#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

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
    POINTL at{rect.xRight / 2, rect.yTop / 2};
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
