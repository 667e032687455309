/*
 * Builds and takes down what a window manager test runs on. Setup goes from the desktop to the
 * anchor block, the queue and the classes, each needing the one before; teardown ends the anchor
 * block before the desktop. Windows are created through Make, and Pump then delivers what waits
 * for them.
 */
#include "platform/win/win_fixture.h"

namespace pm::test {

bool RegisterRecorderClasses(HAB hab) {
  return WinRegisterClass(hab, kRecorder, RecorderProc, 0, kRecorderWords) &&
         WinRegisterClass(hab, kRecorderMove, RecorderProc, CS_MOVENOTIFY, kRecorderWords);
}

void WinTest::SetUp() {
  DesktopTest::SetUp();
  // A fatal failure in the base class returns only from its own SetUp, so it has to be checked
  // here.
  if (HasFatalFailure()) return;
  hab_ = WinInitialize(0);
  ASSERT_NE(hab_, NULLHANDLE);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_NE(hmq_, NULLHANDLE);
  ASSERT_TRUE(RegisterRecorderClasses(hab_));
  Log().Clear();
  SetReaction(nullptr);
}

void WinTest::TearDown() {
  // Reactions may hold references to a test's local variables, which are gone by now, so none may
  // run while WinTerminate clears up.
  SetReaction(nullptr);
  if (hab_) WinTerminate(hab_);
  Log().Clear();
  DesktopTest::TearDown();
}

HWND WinTest::Make(const WindowSpec& s) {
  HWND hwnd = WinCreateWindow(s.parent, s.cls, s.text, s.style, s.x, s.y, s.cx, s.cy, s.owner,
                              s.behind, s.id, nullptr, nullptr);
  EXPECT_NE(hwnd, NULLHANDLE) << "WinCreateWindow failed with error 0x" << std::hex
                              << WinGetLastError(hab_);
  return hwnd;
}

HWND WinTest::Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style) {
  WindowSpec spec;
  spec.parent = parent;
  spec.x = x;
  spec.y = y;
  spec.cx = cx;
  spec.cy = cy;
  spec.style = style;
  return Make(spec);
}

void WinTest::Pump() {
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

}  // namespace pm::test
