// pmctl move, click, key and type: the input reaches the probe's windows in another process
// with the pointer position, buttons, virtual keys, scan codes and characters it should have.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support/wait.h"
#include "tools/pmctl/pmctl_fixture.h"

namespace pm::test::pmctl {
namespace {

using PmctlInputTest = PmctlTest;

// PM counts y from the bottom edge, so row r from the top is y = ScreenHeight() - 1 - r. On a
// screen 768 high, row 0 is y 767.
LONG ScreenHeight() {
  return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

TEST_F(PmctlInputTest, MovesThePointerInDesktopOrScreenRowCoordinates) {
  struct Case {
    std::vector<std::string> args;
    POINTL expected;
  } cases[] = {
      {{"move", "100", "200"}, {100, 200}},
      {{"move", "--top-left", "7", "0"}, {7, ScreenHeight() - 1}},
      {{"move", "0", "0"}, {0, 0}},
  };
  for (const Case& c : cases) {
    PmctlResult r = RunPmctl(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    POINTL p{};
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &p));
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
  // x 5000 has to lie beyond the right edge, so this expects a desktop at most 5000 wide.
  PmctlResult off = RunPmctl({"move", "5000", "10"});
  EXPECT_EQ(off.code, 1);
  EXPECT_NE(off.err.find("off the screen"), std::string::npos) << off.err;
}

TEST_F(PmctlInputTest, ClicksReachTheWindowAtThePointWithTheButtonAsked) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  // A point of child A outside its grandchild, on the desktop and in A.
  const POINTL inA{kTopRect.xLeft + kChildARect.xLeft + 10,
                   kTopRect.yBottom + kChildARect.yBottom + 40};
  std::string ax = std::to_string(inA.x), ay = std::to_string(inA.y);
  // The same point counted in rows from the top, so the --top-left case must arrive at {10, 40} in
  // child A like the cases that pass ay.
  std::string rowOfA = std::to_string(ScreenHeight() - 1 - inA.y);
  struct Case {
    std::vector<std::string> args;
    HWND hwnd;
    std::vector<ULONG> msgs;
    // Counted from the window's lower left corner: inA is child A's origin plus 10 and 40, hence
    // {10, 40}.
    POINTL at;  // in the window
  } cases[] = {
      // Neighbouring cases click at different places or with other buttons, so that no two
      // make a double click.
      {{"click", ax, ay}, probe->childA, {WM_BUTTON1DOWN, WM_BUTTON1UP}, {10, 40}},
      {{"click", "right", ax, ay}, probe->childA, {WM_BUTTON2DOWN, WM_BUTTON2UP}, {10, 40}},
      {{"click", "--window", Hex(probe->childB)},
       probe->childB,
       {WM_BUTTON1DOWN, WM_BUTTON1UP},
       {50, 25}},
      {{"click", "middle", "--top-left", ax, rowOfA},
       probe->childA,
       {WM_BUTTON3DOWN, WM_BUTTON3UP},
       {10, 40}},
      {{"click", "--title", "grandchild"},
       probe->grandchild,
       {WM_BUTTON1DOWN, WM_BUTTON1UP},
       {10, 5}},
      {{"click", "2", "--window", Hex(probe->childB), "--at", "3", "4"},
       probe->childB,
       {WM_BUTTON2DOWN, WM_BUTTON2UP},
       {3, 4}},
      {{"click", "--double", "--class", kProbeClass, "--id", "7"},
       probe->childA,
       {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP},
       {50, 25}},
  };
  // All three buttons with their double clicks are looked for, not just the expected messages, so
  // that a wrong button or an unwanted double click shows up in `got`.
  const std::vector<ULONG> buttons{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK,
                                   WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK,
                                   WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK};
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    SCOPED_TRACE(args);
    // The log keeps growing over the cases; reading from this count on leaves out what earlier
    // clicks logged.
    ULONG since = probe->count.load();
    PmctlResult r = RunPmctl(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    // The input was taken when pmctl returned; the probe logs it as it dispatches it.
    std::vector<Logged> got;
    // Each try overwrites `got`, so the checks below see the last look at the log, also when the
    // wait has timed out.
    EXPECT_TRUE(WaitUntil([&] {
      got = probe->Since(since, c.hwnd, buttons);
      return got.size() >= c.msgs.size();
    }));
    // Has to stop the test on a mismatch, since the loop indexes c.msgs by the size of `got`.
    ASSERT_EQ(got.size(), c.msgs.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].msg, c.msgs[i]) << i;
      // The first parameter of a mouse message packs x into its low and y into its high 16 bits.
      EXPECT_EQ(SHORT1FROMMP(got[i].mp1), c.at.x) << i;
      EXPECT_EQ(SHORT2FROMMP(got[i].mp1), c.at.y) << i;
    }
  }
}

// A window of the test process over others, on a thread of its own that answers its messages,
// for pmctl reads the texts of the windows it searches.
class CoverWindow {
 public:
  // Blocks until Main has handed over the handle, so the window exists, or has failed to, once the
  // constructor returns. The rectangle is captured by value because the thread runs on after the
  // caller's temporary is gone.
  explicit CoverWindow(const RECTL& r) : thread_([this, r] { Main(r); }) {
    hwnd_ = made_.get_future().get();
  }
  // WM_QUIT makes WinGetMsg return false, which ends the loop in Main. With no window Main has
  // skipped the loop and ends by itself. The join is needed in both cases, since destroying a
  // joinable std::thread terminates the program.
  ~CoverWindow() {
    if (hwnd_) WinPostMsg(hwnd_, WM_QUIT, nullptr, nullptr);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  // Queue, window and message loop belong on one thread, because a window's messages go to the
  // queue of the thread that created it. The clean-up runs here for the same reason: window first,
  // then queue, then anchor block.
  void Main(const RECTL& r) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND hwnd = NULLHANDLE;
    if (hmq && WinRegisterClass(hab, "Cover", WinDefWindowProc, 0, 0))
      hwnd = WinCreateWindow(HWND_DESKTOP, "Cover", "cover", WS_VISIBLE, r.xLeft, r.yBottom,
                             r.xRight - r.xLeft, r.yTop - r.yBottom, NULLHANDLE, HWND_TOP, 0,
                             nullptr, nullptr);
    // Set after a failure too, with NULLHANDLE; otherwise the constructor would wait for ever.
    made_.set_value(hwnd);
    QMSG qmsg;
    while (hwnd && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    if (hwnd) WinDestroyWindow(hwnd);
    if (hmq) WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  std::promise<HWND> made_;
  HWND hwnd_ = NULLHANDLE;
  // Declared last so that made_ and hwnd_ are initialised before the thread starts and Main uses
  // the promise.
  std::thread thread_;
};

TEST_F(PmctlInputTest, RefusesToClickWhereTheWindowDoesNotShow) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  LONG bx = kTopRect.xLeft + kChildBRect.xLeft, by = kTopRect.yBottom + kChildBRect.yBottom;
  // Made after the probe's windows and at HWND_TOP, the cover lies over child B from its lower
  // left corner on. The first case must therefore name the cover as the window in the way, instead
  // of clicking it.
  CoverWindow cover(RECTL{bx, by, bx + 200, by + 200});
  ASSERT_TRUE(cover.hwnd());
  struct Case {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"click", "--window", Hex(probe->childB)},
       "window " + Hex(cover.hwnd()) + " of class Cover"},
      {{"click", "--window", Hex(probe->object)}, "is not visible"},
      {{"click", "--window", "0x7FFE0001"}, "no window 0x7FFE0001"},
      {{"click", "--title", "no such window"}, "no window with title"},
      {{"click", "--window", Hex(probe->childA), "--at", "-5000", "0"}, "off the screen"},
  };
  // Taken once before all cases, so the check at the end covers every refused command together.
  ULONG since = probe->count.load();
  for (const Case& c : cases) {
    PmctlResult r = RunPmctl(c.args);
    EXPECT_EQ(r.code, 1) << c.why;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
  EXPECT_TRUE(probe->Since(since, probe->childB, {WM_BUTTON1DOWN}).empty())
      << "no click went through";
}

// One WM_CHAR reduced to what the tests compare. A press and its release are two entries that
// differ in `up`, and for a modifier key in `mods` too.
struct Char {
  USHORT vkey;
  UCHAR scan;
  USHORT chr;
  bool up;
  USHORT mods;  // KC_SHIFT, KC_CTRL, KC_ALT as the window saw them

  bool operator==(const Char&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Char& c) {
  // scan is a UCHAR, which a stream would print as a character, so it is widened to show as a
  // number.
  return out << "{vk " << c.vkey << " scan " << int(c.scan) << " chr " << c.chr
             << (c.up ? " up" : " down") << " mods " << c.mods << "}";
}

// The WM_CHAR messages of the window since `since`, as the fields pmctl controls.
std::vector<Char> CharsSince(const ProbeLog& log, ULONG since, HWND hwnd) {
  std::vector<Char> chars;
  for (const Logged& m : log.Since(since, hwnd, {WM_CHAR})) {
    // The first parameter holds the KC_ flags in its low word and the scan code in its top byte;
    // the second holds the character in its low word and the virtual key in its high word.
    USHORT fs = SHORT1FROMMP(m.mp1);
    chars.push_back({SHORT2FROMMP(m.mp2), CHAR4FROMMP(m.mp1), SHORT1FROMMP(m.mp2),
                     (fs & KC_KEYUP) != 0, USHORT(fs & (KC_SHIFT | KC_CTRL | KC_ALT))});
  }
  return chars;
}

// A modifier's own press already carries its flag and its release no longer does: Ctrl goes down
// with KC_CTRL and up with 0. Letters have no virtual key, so "a" arrives with vkey 0, and as 'A'
// while Shift is held.
TEST_F(PmctlInputTest, KeysReachTheFocusWindowWithTheirCodesAndModifiers) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  constexpr UCHAR kShift = 0x2A, kCtrl = 0x1D;
  struct Case {
    std::vector<std::vector<std::string>> commands;  // one pmctl run each
    std::vector<Char> chars;
  } cases[] = {
      {{{"key", "F11"}}, {{VK_F11, 0x57, 0, false, 0}, {VK_F11, 0x57, 0, true, 0}}},
      {{{"key", "Ctrl+F12"}},
       {{VK_CTRL, kCtrl, 0, false, KC_CTRL},
        {VK_F12, 0x58, 0, false, KC_CTRL},
        {VK_F12, 0x58, 0, true, KC_CTRL},
        {VK_CTRL, kCtrl, 0, true, 0}}},
      // Shift held by one command counts for the next.
      {{{"key", "+Shift"}, {"key", "a"}, {"key", "-Shift"}},
       {{VK_SHIFT, kShift, 0, false, KC_SHIFT},
        {0, 0x1E, 'A', false, KC_SHIFT},
        {0, 0x1E, 'A', true, KC_SHIFT},
        {VK_SHIFT, kShift, 0, true, 0}}},
      {{{"key", "Enter", "Esc"}},
       {{VK_NEWLINE, 0x1C, '\r', false, 0},
        {VK_NEWLINE, 0x1C, '\r', true, 0},
        {VK_ESC, 0x01, 0x1B, false, 0},
        {VK_ESC, 0x01, 0x1B, true, 0}}},
  };
  for (const Case& c : cases) {
    // Taken once per case and not per command, so that the messages of all its pmctl runs form one
    // sequence.
    ULONG since = probe->count.load();
    for (const auto& command : c.commands) {
      PmctlResult r = RunPmctl(command);
      ASSERT_EQ(r.code, 0) << command[1] << ": " << r.err;
    }
    std::vector<Char> got;
    EXPECT_TRUE(WaitUntil([&] {
      got = CharsSince(*probe, since, probe->top);
      return got.size() >= c.chars.size();
    }));
    EXPECT_EQ(got, c.chars) << c.commands[0][1];
  }
}

TEST_F(PmctlInputTest, KeysAProgramThatDoesNotReadItsInputNeverTakesEndInOne) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  // Injected keys go to the focus window, so the test proves something only if that is the window
  // about to hang.
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), probe->top);
  ASSERT_TRUE(WinPostMsg(probe->top, kHang, nullptr, nullptr));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"key", "F11"}, std::vector<std::string>{"type", "ab"}}) {
    PmctlResult r = RunPmctl(command);
    EXPECT_EQ(r.code, 1) << command[0] << ": the input was lost, and the command must say so";
    EXPECT_NE(r.err.find("the input was not taken"), std::string::npos) << r.err;
  }
}

// Builds two strings of equal length, the characters received and an S or a dot for Shift at each.
// In "Hi, 0x1A!\n" only H, A and ! need Shift, giving "S......SS.", and the newline arrives as the
// '\r' of the Enter key.
TEST_F(PmctlInputTest, TypesTextWithShiftWhereTheCharactersNeedIt) {
  ProbeLog* probe = StartProbe();
  ASSERT_NE(probe, nullptr);
  ULONG since = probe->count.load();
  PmctlResult r = RunPmctl({"type", "Hi, 0x1A!\n"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string typed, shifted;
  EXPECT_TRUE(WaitUntil([&] {
    // Each try reads the log again from `since`, so what the previous one collected must go first.
    typed.clear();
    shifted.clear();
    for (const Char& c : CharsSince(*probe, since, probe->top)) {
      // Leaves out releases and keys without a character, such as Shift itself, so that one entry
      // per typed character remains.
      if (c.up || !c.chr) continue;
      typed += char(c.chr);
      shifted += (c.mods & KC_SHIFT) ? 'S' : '.';
    }
    // The text has ten characters, counting the newline.
    return typed.size() >= 10;
  }));
  EXPECT_EQ(typed, "Hi, 0x1A!\r");
  EXPECT_EQ(shifted, "S......SS.");
  // 0x8000 is the bit for a key that is down. A Shift left held would change the characters of
  // later keys, as the "+Shift" case above shows.
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000, 0) << "Shift is up again";
}

}  // namespace
}  // namespace pm::test::pmctl
