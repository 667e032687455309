// Window classes: registration per process, class styles and window data, the class
// information and the class name of a window.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <string>
#include <thread>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using Classes = WinTest;

// Only forwards to the default procedure. What matters is that its address differs from
// RecorderProc, so a window's QWP_PFNWP shows which registration it was created under.
MRESULT EXPENTRY OtherProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Classes, RegisteredClassesDescribeThemselvesAndTheirWindows) {
  // The 24 bytes of window data give six ULONG slots, at offsets 0, 4, 8, 12, 16 and 20.
  ASSERT_TRUE(WinRegisterClass(hab_, "Sized", RecorderProc, CS_SIZEREDRAW | CS_CLIPCHILDREN, 24));
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(hab_, "Sized", &info));
  EXPECT_EQ(info.flClassStyle, ULONG(CS_SIZEREDRAW | CS_CLIPCHILDREN));
  EXPECT_EQ(info.pfnWindowProc, RecorderProc);
  EXPECT_EQ(info.cbWindowData, 24u);

  WindowSpec spec;
  spec.cls = "Sized";
  HWND w = Make(spec);
  char name[64];
  // The result counts characters without the terminator, so "Sized" gives 5 although the buffer
  // has room for 64.
  EXPECT_EQ(WinQueryClassName(w, sizeof name, name), 5);
  EXPECT_STREQ(name, "Sized");
  EXPECT_EQ(WinQueryClassName(w, 3, name), 2) << "cut to the buffer, with its terminator";
  EXPECT_STREQ(name, "Si");
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_CLIPCHILDREN) << "class styles carry over";
  // The condition at + 4 <= 24 makes 20 the last offset read; a new window's data must start out
  // as zero.
  for (LONG at = 0; at + 4 <= 24; at += 4) EXPECT_EQ(WinQueryWindowULong(w, at), 0u) << at;
  // Zero is also what a valid slot holds here, so the return value alone cannot show the refusal;
  // the error code checked next does.
  EXPECT_EQ(WinQueryWindowULong(w, 24), 0u);
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE) << "no bytes beyond the class's";
}

TEST_F(Classes, RegisteringAgainReplacesTheClassForNewWindows) {
  ASSERT_TRUE(WinRegisterClass(hab_, "Twice", RecorderProc, 0, 4));
  WindowSpec spec;
  spec.cls = "Twice";
  HWND first = Make(spec);
  // The name is registered again while a window of the class exists. That window keeps
  // RecorderProc, while windows made from now on get OtherProc.
  ASSERT_TRUE(WinRegisterClass(hab_, "Twice", OtherProc, CS_SIZEREDRAW, 8));
  HWND second = Make(spec);
  EXPECT_EQ(WinQueryWindowPtr(first, QWP_PFNWP), reinterpret_cast<PVOID>(RecorderProc));
  EXPECT_EQ(WinQueryWindowPtr(second, QWP_PFNWP), reinterpret_cast<PVOID>(OtherProc));
  CLASSINFO info{};
  // The query describes the latest registration, so it reports 8 bytes and not the 4 that the
  // first window was made with.
  ASSERT_TRUE(WinQueryClassInfo(hab_, "Twice", &info));
  EXPECT_EQ(info.cbWindowData, 8u);
}

TEST_F(Classes, ThreadsOfTheProcessShareItsClasses) {
  // The thread sets up its own anchor block and message queue but registers no class, so creating
  // a window of kRecorder succeeds only if classes belong to the whole process.
  std::thread other([] {
    HAB hab = WinInitialize(0);
    ASSERT_NE(WinCreateMsgQueue(hab, 0), NULLHANDLE);
    HWND w = WinCreateWindow(HWND_OBJECT, kRecorder, nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                             0, nullptr, nullptr);
    EXPECT_NE(w, NULLHANDLE);
    WinTerminate(hab);
  });
  // Joined before the test ends, so the thread's expectations are counted and it does not outlive
  // the fixture.
  other.join();
}

TEST_F(Classes, BadRegistrationsAndQueriesAreRefused) {
  std::string tooLong(200, 'x');
  // Each row names the one thing wrong with it, and that text is printed when the row fails. The
  // procedure and the style are the same for all rows.
  struct Case {
    const char* what;
    HAB hab;
    PCSZ name;
    ULONG cb;
    USHORT error;
  } cases[] = {
      {"a name of the predefined form", hab_, "#1", 0, PMERR_INVALID_STRING_PARM},
      {"a predefined class", hab_, WC_BUTTON, 0, PMERR_INVALID_STRING_PARM},
      {"an empty name", hab_, "", 0, PMERR_INVALID_STRING_PARM},
      {"no name", hab_, nullptr, 0, PMERR_INVALID_STRING_PARM},
      {"a name too long", hab_, tooLong.c_str(), 0, PMERR_INVALID_STRING_PARM},
      {"too much window data", hab_, "Big", 1u << 20, PMERR_PARAMETER_OUT_OF_RANGE},
      {"a stale anchor block", hab_ + 1, "Fine", 0, PMERR_INVALID_HAB},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WinRegisterClass(c.hab, c.name, RecorderProc, 0, c.cb)) << c.what;
    EXPECT_EQ(LastError(), c.error) << c.what;
  }
  CLASSINFO info;
  EXPECT_FALSE(WinQueryClassInfo(hab_, "NeverRegistered", &info));
  EXPECT_EQ(LastError(), PMERR_INVALID_STRING_PARM);
  EXPECT_FALSE(WinQueryClassInfo(hab_, kRecorder, nullptr));
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  char name[8];
  // A length of zero leaves no room even for the terminator, so the call must fail and return 0,
  // not an empty name.
  EXPECT_EQ(WinQueryClassName(HWND_DESKTOP, 0, name), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
}

}  // namespace
}  // namespace pm::test
