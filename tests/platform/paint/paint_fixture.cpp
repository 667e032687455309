/*
 * Runs a message queue on the test thread and gives tests windows whose colour lives in their own
 * window data. SetUp registers the class with room for one ULONG, MakeWindow stores the colour
 * there, and PaintProc reads it back at each WM_PAINT. Painting happens when Pump dispatches the
 * queue, so a test pumps before it looks at the pels.
 */
#include "paint_fixture.h"

namespace pm::test {
namespace {

MRESULT EXPENTRY PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL area;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
  ULONG rgb = WinQueryWindowULong(hwnd, 0);
  // Zero means no fill, so black cannot be asked for; the begin and end calls still validate the
  // window.
  if (rgb) {
    // In RGB mode the fill colour is taken as 0xRRGGBB, not as a colour index.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &area, LONG(rgb));
  }
  WinEndPaint(hps);
  return nullptr;
}

}  // namespace

void PaintTest::SetUp() {
  DesktopTest::SetUp();
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  ASSERT_TRUE(WinRegisterClass(hab_, kPaintClass, PaintProc, 0, sizeof(ULONG)));
}

void PaintTest::TearDown() {
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
  DesktopTest::TearDown();
}

HWND PaintTest::MakeWindow(HWND parent, LONG x, LONG y, LONG cx, LONG cy, uint32_t rgb,
                           ULONG style, HWND behind) {
  // Created hidden, so that the colour is stored before the window is shown and can be painted.
  HWND hwnd = WinCreateWindow(parent, kPaintClass, "", style & ~ULONG(WS_VISIBLE), x, y, cx, cy,
                              NULLHANDLE, behind, 1, nullptr, nullptr);
  if (!hwnd) return 0;
  WinSetWindowULong(hwnd, 0, rgb);
  if (style & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
  return hwnd;
}

void PaintTest::Pump() {
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &qmsg);
}

bool PaintTest::AllPels(const RECTL& box, uint32_t rgb) {
  for (LONG y = box.yBottom; y < box.yTop; ++y)
    for (LONG x = box.xLeft; x < box.xRight; ++x)
      if ((Pel(x, y) & gfx::kRgbMask) != rgb) return false;
  return true;
}

std::vector<uint32_t> PaintTest::CopyScreen() {
  gfx::Surface s = gfx::ScreenSurface();
  std::vector<uint32_t> copy;
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) copy.push_back(s.At(x, y));
  return copy;
}

}  // namespace pm::test
