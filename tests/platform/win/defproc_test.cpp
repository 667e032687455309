// WinDefWindowProc's handling of the messages the window system owns.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using DefaultProcedure = WinTest;

// Builds the owner chain focus, middle, top and sends one key to its lower end. Every window logs
// the message, so the log shows the path it took.
TEST_F(DefaultProcedure, KeysAWindowDoesNotUseTravelUpItsOwners) {
  HWND top = Make(WindowSpec{});
  WindowSpec spec;
  spec.owner = top;
  HWND middle = Make(spec);
  spec.owner = middle;
  HWND focus = Make(spec);
  // Only top answers. For the other two the empty result makes RecorderProc call WinDefWindowProc,
  // and that is the step that hands the key to the owner.
  SetReaction([&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_CHAR && h == top) return MRFROMLONG(TRUE);  // the top one uses it
    return std::nullopt;
  });
  // Drops the messages of creating the windows; SequenceIs compares the whole log and would fail
  // on them.
  Log().Clear();
  MPARAM mp1 = MPFROMSH2CH(0, 1, 0), mp2 = MPFROM2SHORT('a', 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(focus, WM_CHAR, mp1, mp2)), ULONG(TRUE));
  EXPECT_TRUE(SequenceIs(Log().All(), {{focus, WM_CHAR, ULONG_PTR(mp1), ULONG_PTR(mp2)},
                                       {middle, WM_CHAR, ULONG_PTR(mp1), ULONG_PTR(mp2)},
                                       {top, WM_CHAR, ULONG_PTR(mp1), ULONG_PTR(mp2)}}));
  // Calls the default procedure directly. Sending the message would run the reaction above, which
  // answers TRUE for top and would hide the default of FALSE.
  EXPECT_EQ(LONGFROMMR(WinDefWindowProc(top, WM_CHAR, mp1, mp2)), ULONG(FALSE))
      << "without an owner nobody takes it";
}

TEST_F(DefaultProcedure, PaintValidatesAndOtherMessagesAnswerTheirDefaults) {
  HWND w = Make(WindowSpec{});
  EXPECT_TRUE(WinQueryQueueStatus(HWND_DESKTOP) & QS_PAINT) << "a new visible window is unpainted";
  // No paint call is made here, so the default procedure itself has to validate the window;
  // otherwise QS_PAINT would still be set in the next check.
  EXPECT_EQ(WinDefWindowProc(w, WM_PAINT, nullptr, nullptr), nullptr);
  EXPECT_FALSE(WinQueryQueueStatus(HWND_DESKTOP) & QS_PAINT);
  // WM_CONTROLPOINTER hands back the pointer given in mp2, here 0x1234, and WM_MOUSEMOVE answers
  // TRUE. The other two rows answer zero.
  struct Case {
    ULONG msg;
    MPARAM mp2;
    ULONG_PTR result;
  } cases[] = {{WM_CONTROLPOINTER, MPFROMLONG(0x1234), 0x1234},
               {WM_MOUSEMOVE, nullptr, TRUE},
               {WM_USER + 77, nullptr, 0},
               {WM_ERASEBACKGROUND, nullptr, FALSE}};
  for (const Case& c : cases)
    EXPECT_EQ(ULONG_PTR(WinDefWindowProc(w, c.msg, nullptr, c.mp2)), c.result)
        << MessageName(c.msg);
}

TEST_F(DefaultProcedure, TheDesktopWindowOutlivesCloseAndQuit) {
  // WM_QUIT makes WinGetMsg return FALSE, which ends an ordinary message loop, so the desktop's
  // thread has to treat it differently to go on serving.
  ASSERT_TRUE(WinPostMsg(HWND_DESKTOP, WM_CLOSE, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(HWND_DESKTOP, WM_QUIT, nullptr, nullptr));
  // A round trip to the desktop's thread proves it still reads its queue after both.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(HWND_DESKTOP, WM_CONTROLPOINTER, nullptr, MPFROMLONG(0x55))),
            0x55u);
  EXPECT_TRUE(WinIsWindow(hab_, HWND_DESKTOP));
}

}  // namespace
}  // namespace pm::test
