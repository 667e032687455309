// Pointers: the system pointers and copies of them, the pointer shown and its hide level, the
// arrow that WinDefWindowProc sets, the pointer position, and the copies of a process that ends.
#include "input/pointer.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>

#include <functional>
#include <set>

#include "platform/input/child_log.h"
#include "platform/input/ui_thread.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// Exercises the pointer calls on a running desktop: handles and their ownership, the pointer
// shown, its hide level and its position. Most checks pair a call with a query of the resulting
// state, and a refused call with the error read here, which must happen before another call can
// replace it. Effects that depend on a window's thread or on the end of another process are waited
// for, not expected at once.
ERRORID LastError() {
  return ERRORIDERROR(WinGetLastError(0));
}

TEST_F(DesktopTest, SystemPointersAreTheSystemsAndCopiesAreTheCallers) {
  std::set<HPOINTER> seen;
  for (LONG id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_SIZE, SPTR_MOVE, SPTR_SIZENWSE,
                  SPTR_SIZENESW, SPTR_SIZEWE, SPTR_SIZENS, SPTR_APPICON, SPTR_ICONINFORMATION,
                  SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_ILLEGAL, SPTR_FILE,
                  SPTR_FOLDER, SPTR_MULTFILE, SPTR_PROGRAM}) {
    // FALSE asks for the system's own handle, which stays the same between calls; TRUE makes a new
    // copy each time.
    HPOINTER h = WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
    EXPECT_NE(h, HPOINTER(0)) << id;
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, id, FALSE), h) << "the same handle every time";
    seen.insert(h);
  }
  // Nineteen ids were asked for, so a smaller set would mean that two of them share a handle.
  EXPECT_EQ(seen.size(), 19u);
  for (LONG id : {0, 15, 17, 23, -1}) {
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, id, FALSE), HPOINTER(0)) << id;
    EXPECT_EQ(LastError(), ULONG(PMERR_PARAMETER_OUT_OF_RANGE)) << id;
  }
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow) << "the desktop starts with the arrow";
  EXPECT_FALSE(WinDestroyPointer(arrow));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HPTR));

  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE);
  ASSERT_NE(copy, HPOINTER(0));
  EXPECT_EQ(seen.count(copy), 0u);
  EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE), copy);
  // The copy is shown when it is destroyed, so the desktop must fall back to the arrow rather than
  // keep a dead handle.
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, copy));
  ASSERT_TRUE(WinDestroyPointer(copy));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow) << "the pointer shown went with its copy";
  // Once destroyed, the handle is refused both for showing and for a second destroy.
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, copy));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HPTR));
  EXPECT_FALSE(WinDestroyPointer(copy));
}

TEST_F(DesktopTest, ThePointerShownAndItsHideLevel) {
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  input::PointerRecord shown{};
  // ShownPointer fills the record when a pointer is visible; with a null argument it only answers
  // whether one is.
  ASSERT_TRUE(input::ShownPointer(&shown));
  EXPECT_EQ(shown.systemId, ULONG(SPTR_WAIT));

  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, HPOINTER(0x60001234)));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HPTR));
  EXPECT_FALSE(WinSetPointer(HWND(0x1234), wait));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HWND));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait) << "a refused call changes nothing";

  // Hidden twice needs showing twice; showing more than hiding does not bank anything.
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, TRUE));
  // Two hides and one show leave the level at 1, so the pointer is still hidden; the next show
  // brings it to 0.
  EXPECT_FALSE(input::ShownPointer(nullptr));
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, TRUE));
  EXPECT_TRUE(input::ShownPointer(nullptr));
  // This show finds the level at 0 and leaves it there. Were it counted as -1, the hide that
  // follows would only reach 0 and the pointer would stay visible.
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, TRUE));
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, FALSE));
  EXPECT_FALSE(input::ShownPointer(nullptr));
  // Brings the level back to 0, so that the check below can fail to find a pointer only because
  // none is set.
  ASSERT_TRUE(WinShowPointer(HWND_DESKTOP, TRUE));
  // No pointer at all shows nothing.
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, NULLHANDLE));
  EXPECT_FALSE(input::ShownPointer(nullptr));
}

TEST_F(DesktopTest, TheDefaultWindowProcedureShowsTheArrowOnMouseMoves) {
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  // The desktop starts with the arrow, so another pointer is set first to make the change visible.
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)));
  ASSERT_EQ(EmuInjectMouse(50, 50, 0), NO_ERROR);
  ASSERT_TRUE(ui.WaitFor(w, WM_MOUSEMOVE));
  EXPECT_TRUE(WaitUntil([&] { return WinQueryPointer(HWND_DESKTOP) == arrow; }));
}

TEST_F(DesktopTest, SettingThePointerPositionMovesItAtOnceAndTellsTheWindowUnderIt) {
  UiThread ui;
  LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The window is as high as the screen, so both positions set below lie over it.
  HWND w = ui.Create(HWND_DESKTOP, 100, 0, 100, cy);
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 150, 160));
  POINTL ptl{};
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &ptl));
  EXPECT_EQ(ptl.x, 150);
  EXPECT_EQ(ptl.y, 160);
  ASSERT_TRUE(ui.WaitFor(w, WM_MOUSEMOVE));
  // The message has window coordinates: 150 less the window's left edge at 100 gives 50, and y is
  // unchanged because its bottom is at 0.
  EXPECT_EQ(ui.Messages(w, {WM_MOUSEMOVE})[0].mp1, MPFROM2SHORT(50, 160));
  // Beyond the screen the pointer stops at its edge.
  ASSERT_TRUE(WinSetPointerPos(HWND_DESKTOP, 120, 99999));
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &ptl));
  EXPECT_EQ(ptl.x, 120);
  EXPECT_EQ(ptl.y, cy - 1);
  // Waits for the second move, as the first is still in the list; it is entry 1, with x as 120 -
  // 100 = 20.
  ASSERT_TRUE(ui.WaitFor(w, WM_MOUSEMOVE, 2));
  EXPECT_EQ(ui.Messages(w, {WM_MOUSEMOVE})[1].mp1, MPFROM2SHORT(20, cy - 1));
  EXPECT_FALSE(WinQueryPointerPos(HWND_DESKTOP, nullptr));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_PARAMETERS));
}

TEST_F(DesktopTest, ThePointerCopiesOfAProcessThatEndsAreFreed) {
  ChildLog* log = CreateChildLog("pointer");
  ASSERT_NE(log, nullptr);
  pid_t child = SpawnChild({"sys_pointer_copy", "pointer"});
  // The child's handle is read from the shared log only after the child has marked itself ready.
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  HPOINTER copy = log->value;
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), copy);
  EXPECT_FALSE(WinDestroyPointer(copy)) << "only its owner destroys a copy";
  // SIGKILL leaves the child no chance to destroy its copy, so the platform has to free it.
  kill(child, SIGKILL);
  WaitChildExit(child);
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  // The release need not be complete when the child has been reaped, so the return to the arrow is
  // polled for.
  EXPECT_TRUE(WaitUntil([&] { return WinQueryPointer(HWND_DESKTOP) == arrow; }));
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, copy));
}

}  // namespace
}  // namespace pm::test
