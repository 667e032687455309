// What a frame paints: its client's background when the client answers WM_ERASEBACKGROUND with
// TRUE (and nothing when it answers FALSE), a dialog's background, and its border and title bar
// in the colours of activation; and where activation puts the focus.
#include <gtest/gtest.h>

#include "gpi/framebuffer.h"
#include "platform/controls/frame/frame_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

uint32_t Pel(LONG x, LONG y) {
  return gfx::ScreenSurface().At(x, y) & gfx::kRgbMask;
}
uint32_t Sys(LONG color) {
  return uint32_t(WinQuerySysColor(HWND_DESKTOP, color, 0));
}

TEST_F(FrameTest, EraseBackgroundReachesTheClientAndTrueErases) {
  ASSERT_NE(Sys(SYSCLR_WINDOW), Sys(SYSCLR_BACKGROUND));
  HWND erased = 0, kept = 0;
  HWND left = MakeFrame(FCF_BORDER, 100, 100, 200, 150, 0, &erased);
  HWND right = MakeFrame(FCF_BORDER, 400, 100, 200, 150, 0, &kept);
  SetEraseAnswer(erased, true);
  SetEraseAnswer(kept, false);
  Run([&] {
    WinShowWindow(left, TRUE);
    WinShowWindow(right, TRUE);
  });
  Pump();

  auto asked = Received(erased, WM_ERASEBACKGROUND);
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(LONGFROMMP(asked.front().mp1), 0u);  // the frame's presentation space
  EXPECT_FALSE(Received(kept, WM_ERASEBACKGROUND).empty());
  // The client's area, in the frame's coordinates, inside the one-pel border.
  EXPECT_EQ(Pel(150, 150), Sys(SYSCLR_WINDOW));
  EXPECT_EQ(Pel(298, 248), Sys(SYSCLR_WINDOW));
  EXPECT_EQ(Pel(100, 100), Sys(SYSCLR_WINDOWFRAME));
  // FALSE leaves what was there: the desktop.
  EXPECT_EQ(Pel(450, 150), Sys(SYSCLR_BACKGROUND));
  EXPECT_EQ(Pel(400, 100), Sys(SYSCLR_WINDOWFRAME));
}

// A dialog is a frame without a client: the frame asks itself, and by default erases with the
// dialog background.
TEST_F(FrameTest, AFrameWithoutClientErasesItsInside) {
  HWND frame = 0;
  Run([&] {
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Dialog", FS_DLGBORDER | WS_VISIBLE, 100, 100,
                            200, 150, NULLHANDLE, HWND_TOP, 1, &data, nullptr);
  });
  Pump();
  EXPECT_EQ(Pel(200, 150), Sys(SYSCLR_DIALOGBACKGROUND));
}

TEST_F(FrameTest, ActivationShowsInTheBorderAndTheTitleBar) {
  ASSERT_NE(Sys(SYSCLR_ACTIVETITLE), Sys(SYSCLR_INACTIVETITLE));
  HWND first = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 100, 100, 200, 150);
  HWND second = MakeFrame(FCF_TITLEBAR | FCF_DLGBORDER, 400, 100, 200, 150);
  Pump();
  HWND title1 = WinWindowFromID(first, FID_TITLEBAR);
  HWND title2 = WinWindowFromID(second, FID_TITLEBAR);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(title1, TBM_QUERYHILITE, nullptr, nullptr)));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(title2, TBM_QUERYHILITE, nullptr, nullptr)));
  EXPECT_FALSE(WinQueryWindowUShort(first, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_TRUE(WinQueryWindowUShort(second, QWS_FLAGS) & FF_ACTIVE);
  // The dialog border's band (inside its one-pel edge) and the left end of the title bar.
  EXPECT_EQ(Pel(101, 150), Sys(SYSCLR_INACTIVETITLE));
  EXPECT_EQ(Pel(105, 240), Sys(SYSCLR_INACTIVETITLE));
  EXPECT_EQ(Pel(401, 150), Sys(SYSCLR_ACTIVETITLE));
  EXPECT_EQ(Pel(405, 240), Sys(SYSCLR_ACTIVETITLE));

  // A click on the first frame's client activates it, and the colours change places.
  Click({200, 150});
  Pump();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(title1, TBM_QUERYHILITE, nullptr, nullptr)));
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(title2, TBM_QUERYHILITE, nullptr, nullptr)));
  EXPECT_EQ(Pel(101, 150), Sys(SYSCLR_ACTIVETITLE));
  EXPECT_EQ(Pel(105, 240), Sys(SYSCLR_ACTIVETITLE));
  EXPECT_EQ(Pel(401, 150), Sys(SYSCLR_INACTIVETITLE));
  EXPECT_EQ(Pel(405, 240), Sys(SYSCLR_INACTIVETITLE));
}

// Activation changes the colours of the border and the title bar; what the frame holds is left
// as it is, so that windows that overlap inside it, as a dropped list does its neighbours, keep
// their order on the screen.
TEST_F(FrameTest, ActivationRepaintsTheBorderAndNotTheWindowsInside) {
  struct Case {
    const char* what;
    ULONG fcf;
    ULONG style;
  } cases[] = {
      {"a dialog without a client", FCF_TITLEBAR, FS_DLGBORDER},
      {"a frame with a sizing border", FCF_TITLEBAR, FS_SIZEBORDER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND frames[2] = {}, inside[2] = {};
    Run([&] {
      for (int i = 0; i < 2; ++i) {
        FRAMECDATA data{sizeof(FRAMECDATA), c.fcf, 0, 0};
        frames[i] =
            WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", c.style | WS_VISIBLE, 100 + 300 * i,
                            100, 200, 150, NULLHANDLE, HWND_TOP, 1, &data, nullptr);
        inside[i] = WinCreateWindow(frames[i], kClientClass, "", WS_VISIBLE, 20, 20, 100, 60,
                                    frames[i], HWND_TOP, 2, nullptr, nullptr);
      }
      WinSetActiveWindow(HWND_DESKTOP, frames[1]);
    });
    Pump();
    size_t painted[2] = {Received(inside[0], WM_PAINT).size(),
                         Received(inside[1], WM_PAINT).size()};
    Click({200, 235});  // the first frame's title bar
    Pump();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frames[0]);
    EXPECT_TRUE(LONGFROMMR(
        WinSendMsg(WinWindowFromID(frames[0], FID_TITLEBAR), TBM_QUERYHILITE, nullptr, nullptr)));
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(Received(inside[i], WM_PAINT).size(), painted[i]) << "window " << i;
    Run([&] {
      for (HWND f : frames) WinDestroyWindow(f);
    });
  }
}

TEST_F(FrameTest, AFrameGivenTheFocusPassesItOn) {
  HWND client1 = 0, client2 = 0;
  HWND first = MakeFrame(FCF_TITLEBAR | FCF_BORDER, 100, 100, 200, 150, WS_VISIBLE, &client1);
  HWND second = MakeFrame(FCF_TITLEBAR | FCF_BORDER, 400, 100, 200, 150, WS_VISIBLE, &client2);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client2);
  Run([&] { WinSetActiveWindow(HWND_DESKTOP, first); });
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client1);
  // With a window of its own saved as the focus, that one gets it, not the client.
  HWND inner = 0;
  Run([&] {
    inner = WinCreateWindow(client2, kClientClass, "", WS_VISIBLE, 0, 0, 20, 20, client2, HWND_TOP,
                            1, nullptr, nullptr);
    WinSetWindowULong(second, QWL_HWNDFOCUSSAVE, inner);
    WinSetFocus(HWND_DESKTOP, second);
  });
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), inner);
  // A saved window that is no longer the frame's does not count.
  Run([&] {
    WinSetWindowULong(second, QWL_HWNDFOCUSSAVE, client1);
    WinSetFocus(HWND_DESKTOP, second);
  });
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client2);
}

TEST_F(FrameTest, TitleBarShowsTheTitleText) {
  HWND frame = MakeFrame(FCF_TITLEBAR | FCF_BORDER, 100, 100, 300, 100, WS_VISIBLE, nullptr, "");
  Pump();
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(title, &swp));
  auto textPels = [&] {
    int n = 0;
    for (LONG y = 100 + swp.y; y < 100 + swp.y + swp.cy; ++y)
      for (LONG x = 100 + swp.x; x < 100 + swp.x + swp.cx; ++x)
        n += Pel(x, y) == Sys(SYSCLR_ACTIVETITLETEXT);
    return n;
  };
  EXPECT_EQ(textPels(), 0);
  ASSERT_TRUE(WinSetWindowText(frame, "Shown"));
  Pump();
  EXPECT_GT(textPels(), 20);
}

}  // namespace
}  // namespace pm::test
