// The combination box (#2): an entry field (#6) over a list box (#7), both its children and
// owned by it. CBS_SIMPLE shows the list always; CBS_DROPDOWN and CBS_DROPDOWNLIST drop it down
// below the entry field with the button beside it (or Alt+Down) and take it up again when an
// item is chosen; the entry field of CBS_DROPDOWNLIST is read-only. The LM_ messages sent to the
// box go to its list and the EM_ messages to its entry field; its window text is the entry
// field's; the children's notifications reach the box's owner as CBN_ codes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controls/control_base.h"
#include "controls/listbox_param_text.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/text.h"
#include "win/window_state_map.h"

namespace pm::controls {
namespace {

// The ids PM gives the two children.
constexpr USHORT kListId = 0x029a;
constexpr USHORT kEditId = 0x029b;

struct Combo {
  HWND hwnd = 0;
  HWND edit = 0;
  HWND list = 0;
  bool listShown = false;
  bool hilite = false;
};

win::WindowStateMap<Combo>& Combos() {
  return win::WindowStateMap<Combo>::Instance();
}

// Handles are reused from desktop to desktop; what this process knew of the last one is gone.
void ForgetAll() {
  Combos().Clear();
}

std::shared_ptr<Combo> Find(HWND hwnd) {
  return Combos().Find(hwnd);
}

ULONG Kind(HWND hwnd) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & CBS_DROPDOWNLIST) return CBS_DROPDOWNLIST;
  if (style & CBS_DROPDOWN) return CBS_DROPDOWN;
  return CBS_SIMPLE;
}

bool DropsDown(HWND hwnd) {
  return Kind(hwnd) != CBS_SIMPLE;
}

// The strip at the top that holds the entry field (and the button of a drop-down box).
LONG StripHeight(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS fm{};
  bool ok = hps && GpiQueryFontMetrics(hps, sizeof fm, &fm);
  if (hps) WinReleasePS(hps);
  return (ok ? fm.lMaxAscender + fm.lMaxDescender : 16) + 6;
}

RECTL ButtonRect(HWND hwnd) {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(hwnd, &r);
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  return RECTL{r.xRight - cx, r.yTop - StripHeight(hwnd), r.xRight, r.yTop};
}

void Layout(Combo& c) {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(c.hwnd, &r);
  LONG strip = std::min(StripHeight(c.hwnd), r.yTop);
  LONG button = DropsDown(c.hwnd) ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
  if (c.edit)
    WinSetWindowPos(c.edit, HWND_TOP, 2, r.yTop - strip + 2,
                    std::max<LONG>(0, r.xRight - 4 - button), std::max<LONG>(0, strip - 4),
                    SWP_MOVE | SWP_SIZE);
  if (c.list)
    WinSetWindowPos(c.list, HWND_TOP, 0, 0, r.xRight, std::max<LONG>(0, r.yTop - strip),
                    SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

void ShowList(Combo& c, bool show) {
  if (!c.list || !DropsDown(c.hwnd) || show == c.listShown) return;
  c.listShown = show;
  WinShowWindow(c.list, show);
  if (show) {
    NotifyOwner(c.hwnd, CBN_SHOWLIST, MPFROMHWND(c.hwnd));
    return;
  }
  // What the list covered belongs to the windows behind the box again.
  RECTL area{0, 0, 0, 0};
  WinQueryWindowRect(c.list, &area);
  WinMapWindowPoints(c.list, WinQueryWindow(c.hwnd, QW_PARENT), reinterpret_cast<PPOINTL>(&area),
                     2);
  WinInvalidateRect(WinQueryWindow(c.hwnd, QW_PARENT), &area, TRUE);
  if (WinQueryFocus(HWND_DESKTOP) == c.list && c.edit) WinSetFocus(HWND_DESKTOP, c.edit);
}

// The box's window text mirrors its entry field's, so that others read it from the record.
void MirrorText(Combo& c) {
  std::string text = c.edit ? ControlText(c.edit) : std::string();
  ArenaLock lock;
  if (win::WindowRecord* w = win::FindWindow(c.hwnd)) win::StoreText(*w, text.c_str());
}

void TakeListSelection(Combo& c) {
  LONG at =
      SHORT(SHORT1FROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  if (at == LIT_NONE) return;
  LONG length =
      LONG(LONGFROMMR(WinSendMsg(c.list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(at), nullptr)));
  std::string text(size_t(std::max<LONG>(length, 0)) + 1, '\0');
  WinSendMsg(c.list, LM_QUERYITEMTEXT, MPFROM2SHORT(at, text.size()), MPFROMP(text.data()));
  if (c.edit) {
    WinSetWindowText(c.edit, text.c_str());
    WinSendMsg(c.edit, EM_SETSEL, MPFROM2SHORT(0, 0x7fff), nullptr);
  }
  MirrorText(c);
}

MRESULT FromList(Combo& c, USHORT code) {
  switch (code) {
    case LN_SELECT:
      TakeListSelection(c);
      NotifyOwner(c.hwnd, CBN_LBSELECT, MPFROMHWND(c.hwnd));
      // A click in a dropped list chooses the item, and the list goes up again.
      if (WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000) ShowList(c, false);
      break;
    case LN_ENTER:
      ShowList(c, false);
      NotifyOwner(c.hwnd, CBN_ENTER, MPFROMHWND(c.hwnd));
      break;
    case LN_SCROLL:
      NotifyOwner(c.hwnd, CBN_LBSCROLL, MPFROMHWND(c.hwnd));
      break;
    case LN_KILLFOCUS:
      if (WinQueryFocus(HWND_DESKTOP) != c.edit) ShowList(c, false);
      break;
    default:
      break;
  }
  return nullptr;
}

MRESULT FromEdit(Combo& c, USHORT code) {
  switch (code) {
    case EN_CHANGE:
      MirrorText(c);
      NotifyOwner(c.hwnd, CBN_EFCHANGE, MPFROMHWND(c.hwnd));
      break;
    case EN_SCROLL:
      NotifyOwner(c.hwnd, CBN_EFSCROLL, MPFROMHWND(c.hwnd));
      break;
    case EN_MEMERROR:
      NotifyOwner(c.hwnd, CBN_MEMERROR, MPFROMHWND(c.hwnd));
      break;
    case EN_KILLFOCUS:
      if (WinQueryFocus(HWND_DESKTOP) != c.list) ShowList(c, false);
      break;
    default:
      break;
  }
  return nullptr;
}

// An LM_ message for the list. Pointers of another process's message are checked here: the list
// hears of the message from this thread and could not tell.
MRESULT ToList(Combo& c, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!c.list) return MRFROMLONG(LIT_ERROR);
  if (!win::Self().fromOtherProcess) return WinSendMsg(c.list, msg, mp1, mp2);
  switch (msg) {
    case LM_INSERTITEM:
    case LM_SETITEMTEXT:
    case LM_SEARCHSTRING: {
      std::string text;
      if (mp2 && !ReadParamText(static_cast<const char*>(PVOIDFROMMP(mp2)), &text))
        return MRFROMLONG(msg == LM_SETITEMTEXT ? FALSE : LIT_ERROR);
      return WinSendMsg(c.list, msg, mp1, mp2 ? MPFROMP(text.c_str()) : nullptr);
    }
    case LM_QUERYITEMTEXT:
      if (!mp2) return MRFROMLONG(0);
      return WinSendMsg(c.list, msg, mp1, mp2);
    case LM_INSERTMULTITEMS:
      return MRFROMLONG(0);
    default:
      return WinSendMsg(c.list, msg, mp1, mp2);
  }
}

bool OnChar(Combo& c, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY) || !c.list) return false;
  USHORT vk = SHORT2FROMMP(mp2);
  switch (vk) {
    case VK_DOWN:
      if (fs & KC_ALT) {
        ShowList(c, !c.listShown);
        return true;
      }
      [[fallthrough]];
    case VK_UP: {
      LONG count = LONG(LONGFROMMR(WinSendMsg(c.list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
      LONG at = SHORT(
          SHORT1FROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
      LONG next =
          std::clamp<LONG>(at == LIT_NONE ? 0 : at + (vk == VK_DOWN ? 1 : -1), 0, count - 1);
      if (count > 0 && next != at)
        WinSendMsg(c.list, LM_SELECTITEM, MPFROMSHORT(next), MPFROMLONG(TRUE));
      return true;
    }
    case VK_ESC:
      if (!c.listShown) return false;
      ShowList(c, false);
      return true;
    case VK_ENTER:
    case VK_NEWLINE:
      ShowList(c, false);
      return false;
    default:
      return false;
  }
}

void Paint(Combo& c) {
  RECTL bounds;
  HPS hps = WinBeginPaint(c.hwnd, NULLHANDLE, &bounds);
  if (!hps) return;
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(c.hwnd, &r);
  LONG strip = std::min(StripHeight(c.hwnd), r.yTop);
  // Behind a parent that clips its children nothing else would paint the part of the box that
  // a hidden list leaves free.
  if (DropsDown(c.hwnd) && !c.listShown &&
      (WinQueryWindowULong(WinQueryWindow(c.hwnd, QW_PARENT), QWL_STYLE) & WS_CLIPCHILDREN)) {
    RECTL below{0, 0, r.xRight, r.yTop - strip};
    WinFillRect(hps, &below, SYSCLR_DIALOGBACKGROUND);
  }
  LONG button = DropsDown(c.hwnd) ? WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL) : 0;
  RECTL field{0, r.yTop - strip, r.xRight - button, r.yTop};
  WinFillRect(hps, &field, SYSCLR_ENTRYFIELD);
  DrawBevel(hps, field, false);
  if (!c.edit) {
    std::string text = ControlText(c.hwnd);
    RECTL inside{field.xLeft + 3, field.yBottom + 2, field.xRight - 3, field.yTop - 2};
    WinDrawText(hps, LONG(text.size()), text.data(), &inside, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD,
                DT_LEFT | DT_VCENTER);
  }
  if (button) {
    RECTL b = ButtonRect(c.hwnd);
    WinFillRect(hps, &b, SYSCLR_BUTTONMIDDLE);
    DrawBevel(hps, b, true);
    // A small down-pointing triangle in the middle of the button.
    LONG mx = (b.xLeft + b.xRight) / 2, my = (b.yBottom + b.yTop) / 2;
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    for (LONG row = 0; row < 4; ++row) {
      POINTL from{mx - 3 + row, my + 2 - row}, to{mx + 3 - row, my + 2 - row};
      GpiMove(hps, &from);
      GpiLine(hps, &to);
    }
  }
  WinEndPaint(hps);
}

MRESULT Create(HWND hwnd, MPARAM mp2) {
  auto c = std::make_shared<Combo>();
  c->hwnd = hwnd;
  Combos().Put(hwnd, c);
  auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  ULONG style = cs ? cs->flStyle : WinQueryWindowULong(hwnd, QWL_STYLE);
  bool simple = !(style & (CBS_DROPDOWN | CBS_DROPDOWNLIST));
  ULONG editStyle = WS_VISIBLE | ES_AUTOSCROLL | ((style & CBS_DROPDOWNLIST) ? ES_READONLY : 0);
  std::string text = ControlText(hwnd);
  c->edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, text.c_str(), editStyle, 0, 0, 0, 0, hwnd,
                            HWND_TOP, kEditId, nullptr, nullptr);
  c->list = WinCreateWindow(hwnd, WC_LISTBOX, "", (simple ? WS_VISIBLE : 0) | LS_NOADJUSTPOS, 0, 0,
                            0, 0, hwnd, HWND_TOP, kListId, nullptr, nullptr);
  c->listShown = simple;
  return MRFROMLONG(FALSE);
}

void Destroy(HWND hwnd) {
  Combos().Take(hwnd);
}

MRESULT EXPENTRY ComboProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, mp2);
  std::shared_ptr<Combo> ref = Find(hwnd);
  if (!ref) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  Combo& c = *ref;
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_INSERTMULTITEMS) return ToList(c, msg, mp1, mp2);
  if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE)
    return c.edit ? WinSendMsg(c.edit, msg, mp1, mp2) : nullptr;
  switch (msg) {
    case WM_DESTROY:
      Destroy(hwnd);
      return nullptr;
    case WM_SIZE:
      Layout(c);
      return nullptr;
    case WM_PAINT:
      Paint(c);
      return nullptr;
    case WM_HITTEST: {
      // Below the entry field, a drop-down box without its list is not there for the mouse.
      LONG y = SHORT(SHORT2FROMMP(mp1));
      RECTL r{0, 0, 0, 0};
      WinQueryWindowRect(hwnd, &r);
      if (DropsDown(hwnd) && !c.listShown && y < r.yTop - StripHeight(hwnd))
        return MRFROMSHORT(HT_TRANSPARENT);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2) && c.edit) WinSetFocus(HWND_DESKTOP, c.edit);
      return nullptr;
    case WM_BUTTON1DOWN: {
      POINTL p{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
      RECTL b = ButtonRect(hwnd);
      bool onButton = DropsDown(hwnd) && p.x >= b.xLeft && p.y >= b.yBottom;
      if (onButton || Kind(hwnd) == CBS_DROPDOWNLIST) ShowList(c, !c.listShown);
      if (c.edit && WinQueryFocus(HWND_DESKTOP) != c.list) WinSetFocus(HWND_DESKTOP, c.edit);
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR:
      if (OnChar(c, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kListId) return FromList(c, code);
      if (id == kEditId) return FromEdit(c, code);
      break;
    }
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (!wp) return MRFROMLONG(FALSE);
      if (!(wp->fsStatus & WPM_TEXT) || !c.edit) break;
      std::string text;
      const char* p = wp->pszText;
      if (p && !ReadParamText(p, &text, wp->cchText)) return MRFROMLONG(FALSE);
      WinSetWindowText(c.edit, text.c_str());
      MirrorText(c);
      return MRFROMLONG(TRUE);
    }
    case CBM_SHOWLIST:
      ShowList(c, LONGFROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(c.listShown);
    case CBM_HILITE: {
      bool was = c.hilite;
      c.hilite = LONGFROMMP(mp1) != 0;
      if (c.edit)
        WinSendMsg(c.edit, EM_SETSEL, c.hilite ? MPFROM2SHORT(0, 0x7fff) : MPFROM2SHORT(0, 0),
                   nullptr);
      return MRFROMLONG(was);
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Registration {
  Registration() {
    RegisterControlClass(2, ComboProc, CS_HITTEST, sizeof(PVOID));
    RegisterLeaveHook(ForgetAll);
  }
} gRegistration;

}  // namespace
}  // namespace pm::controls
