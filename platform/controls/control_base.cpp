#include "controls/control_base.h"

#include <mutex>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/classes.h"
#include "win/core.h"

namespace pm::controls {
namespace {

struct ControlClass {
  uint32_t number;
  PFNWP proc;
  ULONG style;
  ULONG cbWindowData;
};

// Made on first use and never freed, so static constructors in other files can add to it in any
// order.
std::vector<ControlClass>& Classes() {
  static auto* classes = new std::vector<ControlClass>;
  return *classes;
}

// Every process registers the predefined classes when it joins, so that their procedures are
// addresses of its own.
void RegisterAll() {
  for (const ControlClass& c : Classes())
    win::RegisterSystemClass(c.number, c.proc, c.style, c.cbWindowData);
}

struct Registration {
  Registration() { RegisterJoinHook(RegisterAll); }
};

}  // namespace

void RegisterControlClass(uint32_t number, PFNWP proc, ULONG style, ULONG cbWindowData) {
  static Registration registration;
  Classes().push_back({number, proc, style, cbWindowData});
}

MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return nullptr;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

std::string ControlText(HWND hwnd) {
  // The copy is made under the lock, since the record's text may be replaced once it is released.
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  if (!w || !w->text) return {};
  return std::string(w->text, w->cchText);
}

// xRight and yTop lie just outside the rectangle. For (0,0) to (10,10) the first line runs
// (0,0)-(9,0)-(9,9) and the second (8,9)-(0,9)-(0,1), so no pel is drawn twice.
void DrawBevel(HPS hps, const RECTL& rect, bool raised) {
  LONG light = raised ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  LONG dark = raised ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
  POINTL p;
  GpiSetColor(hps, dark);
  p = {rect.xLeft, rect.yBottom};
  GpiMove(hps, &p);
  p = {rect.xRight - 1, rect.yBottom};
  GpiLine(hps, &p);
  p = {rect.xRight - 1, rect.yTop - 1};
  GpiLine(hps, &p);
  GpiSetColor(hps, light);
  p = {rect.xRight - 2, rect.yTop - 1};
  GpiMove(hps, &p);
  p = {rect.xLeft, rect.yTop - 1};
  GpiLine(hps, &p);
  p = {rect.xLeft, rect.yBottom + 1};
  GpiLine(hps, &p);
}

void DrawFocusMark(HPS hps, const RECTL& rect, LONG color) {
  LONG oldMix = GpiQueryMix(hps);
  LONG oldType = GpiQueryLineType(hps);
  LONG oldColor = GpiQueryColor(hps);
  GpiSetMix(hps, FM_XOR);
  GpiSetLineType(hps, LINETYPE_DOT);
  GpiSetColor(hps, color);
  POINTL from{rect.xLeft, rect.yBottom}, to{rect.xRight - 1, rect.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
  GpiSetColor(hps, oldColor);
  GpiSetLineType(hps, oldType);
  GpiSetMix(hps, oldMix);
}

}  // namespace pm::controls
