/*
 * Drives windows from the test thread with injected keys and clicks, while a second thread, made
 * when a test first asks for it, runs the dialogs. The input helpers wait for EmuWaitInputIdle
 * before they return and record a failure if it does not report success. The window helpers poll
 * where another thread or process has to act first.
 */
#include "platform/dialogs/dialog_fixture.h"

#include <vector>

#include "support/wait.h"

namespace pm::test {

void PrintTo(const Seen& seen, std::ostream* os) {
  *os << std::hex << "{msg 0x" << seen.msg << ", mp1 0x" << seen.mp1 << ", mp2 0x" << seen.mp2
      << "}" << std::dec;
}

void DialogTest::SetUp() {
  DesktopTest::SetUp();
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
}

void DialogTest::TearDown() {
  ui_.reset();
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

DialogThread& DialogTest::Ui() {
  if (!ui_) ui_ = std::make_unique<DialogThread>();
  return *ui_;
}

void DialogTest::Press(ULONG vkey, ULONG chr, const std::vector<ULONG>& held) {
  for (ULONG h : held) EmuInjectKey(h, 0, 0, TRUE);
  EmuInjectKey(vkey, 0, chr, TRUE);
  EmuInjectKey(vkey, 0, chr, FALSE);
  // Held keys come up in reverse order: with Ctrl and Shift held, Tab is released first, then
  // Shift, then Ctrl.
  for (auto it = held.rbegin(); it != held.rend(); ++it) EmuInjectKey(*it, 0, 0, FALSE);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void DialogTest::Click(HWND hwnd) {
  RECTL r;
  ASSERT_TRUE(WinQueryWindowRect(hwnd, &r));
  POINTL mid{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  ASSERT_TRUE(WinMapWindowPoints(hwnd, HWND_DESKTOP, &mid, 1));
  // The pointer arrives with no button down, so the next event is a press at that point and the
  // last its release.
  EmuInjectMouse(mid.x, mid.y, 0);
  EmuInjectMouse(mid.x, mid.y, EMU_BUTTON1);
  EmuInjectMouse(mid.x, mid.y, 0);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

bool DialogTest::FocusBecomes(HWND hwnd) {
  return WaitUntil([&] { return WinQueryFocus(HWND_DESKTOP) == hwnd; });
}

HWND DialogTest::FindTopLevel(const std::string& text) {
  HWND found = 0;
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  for (HWND h = WinGetNextWindow(henum); h && !found; h = WinGetNextWindow(henum)) {
    char buffer[256] = {};
    WinQueryWindowText(h, sizeof buffer, buffer);
    if (text == buffer && WinIsWindowVisible(h)) found = h;
  }
  WinEndEnumWindows(henum);
  return found;
}

HWND DialogTest::WaitForTopLevel(const std::string& text) {
  HWND found = 0;
  // Each poll overwrites found, so it ends as 0 if no window came in time.
  WaitUntil([&] { return (found = FindTopLevel(text)) != 0; });
  return found;
}

RECTL DialogTest::PlaceOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

}  // namespace pm::test
