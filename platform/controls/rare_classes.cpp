// The rarer predefined classes as plain windows: #16 (application status), #17 (keyboard
// status), #18 (pen input), #19 (kana-kanji popup), #32 (spin button), #37 (container), #38
// (slider), #39 (value set) and #40 (notebook). Each keeps the style and text it is given,
// paints a labelled outline with its text, takes the focus when clicked and answers
// WM_QUERYDLGCODE as its kind of control does. The combination box (#2) is built in
// rare_classes_combo.cpp.
#include <cstdlib>
#include <string>

#include "controls/control_base.h"

namespace pm::controls {
namespace {

struct RareClass {
  uint32_t number;
  const char* label;
  LONG dialogCode;
};

constexpr RareClass kRareClasses[] = {
    {16, "Application status", DLGC_STATIC},
    {17, "Keyboard status", DLGC_STATIC},
    {18, "Pen input", DLGC_STATIC},
    {19, "Kana-kanji popup", DLGC_STATIC},
    {32, "Spin button", DLGC_ENTRYFIELD},
    {37, "Container", 0},
    {38, "Slider", 0},
    {39, "Value set", 0},
    {40, "Notebook", 0},
};

const RareClass* ClassOfWindow(HWND hwnd) {
  char name[16] = {};
  WinQueryClassName(hwnd, sizeof name, name);
  if (name[0] != '#') return nullptr;
  uint32_t number = uint32_t(std::strtoul(name + 1, nullptr, 10));
  for (const RareClass& c : kRareClasses)
    if (c.number == number) return &c;
  return nullptr;
}

void Paint(HWND hwnd, const RareClass& c) {
  RECTL bounds;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &bounds);
  if (!hps) return;
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
  GpiSetColor(hps, SYSCLR_WINDOWFRAME);
  POINTL from{r.xLeft, r.yBottom}, to{r.xRight - 1, r.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
  std::string label = c.label;
  std::string text = ControlText(hwnd);
  if (!text.empty()) label += ": " + text;
  RECTL inside{r.xLeft + 4, r.yBottom + 1, r.xRight - 4, r.yTop - 1};
  ULONG flags = DT_LEFT | DT_VCENTER;
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_DISABLED) flags |= DT_HALFTONE;
  WinDrawText(hps, LONG(label.size()), label.data(), &inside, SYSCLR_WINDOWSTATICTEXT,
              SYSCLR_DIALOGBACKGROUND, flags);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
    RECTL mark{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
    if (mark.xRight > mark.xLeft && mark.yTop > mark.yBottom) DrawFocusMark(hps, mark);
  }
  WinEndPaint(hps);
}

MRESULT EXPENTRY RareProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const RareClass* c = ClassOfWindow(hwnd);
  if (!c) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *c);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_SETFOCUS:
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_BUTTON1DOWN:
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(c->dialogCode);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Registration {
  Registration() {
    for (const RareClass& c : kRareClasses)
      RegisterControlClass(c.number, RareProc, 0, sizeof(PVOID));
  }
} gRegistration;

}  // namespace
}  // namespace pm::controls
