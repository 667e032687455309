// Making and unmaking a tab-stop list box: its instance record, its font, the heading and the inner
// list it creates beside itself in its parent.
#include <vimb/vimbcore.h>
#include <vimb/vimbctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/tslb.h"

namespace vimb::tslb {
namespace {

constexpr LONG kFontId = 254;
constexpr ULONG kFontNameSize = 51;
constexpr const char* kDefaultSize = "8.";

// Selects a logical font of the face and size in a presentation space of the window and keeps it as
// the window's font, so that the inner list and the heading, which the window owns, inherit it and
// the control measures what they draw.
void WinSetFont(HWND hwnd, LONG size, PCSZ face) {
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  std::snprintf(attrs.szFacename, sizeof attrs.szFacename, "%s", face);
  attrs.usCodePage = 850;
  attrs.lMaxBaselineExt = size;
  attrs.lAveCharWidth = size;
  attrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
  HPS hps = WinGetPS(hwnd);
  if (!hps) {
    ReportError("WinSetFont", 1, 0);
    return;
  }
  if (GpiCreateLogFont(hps, nullptr, kFontId, &attrs) == GPI_ERROR) {
    ReportError("WinSetFont", 2, 0);
  } else if (!GpiSetCharSet(hps, kFontId)) {
    ReportError("WinSetFont", 3, 0);
  }
  if (!WinReleasePS(hps)) ReportError("WinSetFont", 4, 0);
  CHAR value[kFontNameSize + 16];
  std::snprintf(value, sizeof value, "%ld.%s", long(size), attrs.szFacename);
  WinSetPresParam(hwnd, PP_FONTNAMESIZE, ULONG(std::strlen(value) + 1), value);
}

// The font the control inherits, with the default size put in front of a bare face name.
void ApplyFont(HWND hwnd) {
  CHAR found[kFontNameSize] = {};
  ULONG id = 0;
  if (!WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &id, sizeof found, found, 0)) return;
  found[sizeof found - 1] = 0;
  CHAR value[sizeof found + 2];
  if (std::strchr(found, '.')) {
    std::snprintf(value, sizeof value, "%s", found);
  } else {
    std::snprintf(value, sizeof value, "%s%s", kDefaultSize, found);
  }
  PCSZ dot = std::strchr(value, '.');
  WinSetFont(hwnd, std::atol(value), dot + 1);
}

// The list box procedure of this process, under the inner lists' own.
PFNWP gListProc = nullptr;

// The inner list is what takes the focus, but the dialog knows the control by the "TSListbox"
// window's id: F1 in the list asks for help as the control, so that the help subtable's entry for
// that id is found (the inner list's id 0xFFF0 is in no table). Everything else is the list's.
MRESULT EXPENTRY InnerListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR) {
    USHORT fs = SHORT1FROMMP(mp1);
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_F1) {
      auto* in = static_cast<Instance*>(WinQueryWindowPtr(hwnd, QWL_USER));
      if (in && WinIsWindow(0, in->hwndSelf)) return WinSendMsg(in->hwndSelf, msg, mp1, mp2);
    }
  }
  return gListProc ? gListProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

Instance* InstanceOf(HWND control) {
  return static_cast<Instance*>(WinQueryWindowPtr(control, QWL_TSLB_RECORD));
}

Instance* InstanceOfHeading(HWND heading) {
  return static_cast<Instance*>(WinQueryWindowPtr(heading, 0));
}

MRESULT Create(HWND hwnd, const CREATESTRUCT* create) {
  ULONG style = create->flStyle;
  if (!WinSetOwner(hwnd, create->hwndParent)) ReportError("TSLBCreate", 1, 0);
  if (!WinSetWindowULong(hwnd, QWL_STYLE, 0)) ReportError("TSLBCreate", 2, 0);

  PVOID block = nullptr;
  if (MemManager(&block, sizeof(Instance))) {
    ReportError("TSLBCreate", 3, 0);
    return nullptr;  // a control without its record passes everything to the
                     // default
  }
  std::memset(block, 0, sizeof(Instance));
  auto* in = static_cast<Instance*>(block);
  if (!WinSetWindowPtr(hwnd, QWL_TSLB_RECORD, in)) ReportError("TSLBCreate", 4, 0);
  in->drawing = TRUE;
  in->hwndParent = create->hwndParent;
  in->hwndSelf = hwnd;

  HAB hab = WinQueryAnchorBlock(hwnd);
  if (!WinRegisterClass(hab, kHeadingClass, StaticProcCallback, CS_SYNCPAINT, sizeof(PVOID)))
    ReportError("TSLBCreate", 6, 0);
  ApplyFont(hwnd);
  in->borderMargin = SHORT(2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER));
  in->lastItemLeft = in->borderMargin;

  LONG h = 0;
  if (HPS hps = WinGetPS(hwnd)) {
    POINTL box[TXTBOX_COUNT] = {};
    if (GpiQueryTextBox(hps, 1, const_cast<PCHAR>("W"), TXTBOX_COUNT, box)) {
      h = box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y;
    } else {
      ReportError("TSLBCreate", 8, 0);
    }
    if (!WinReleasePS(hps)) ReportError("TSLBCreate", 9, 0);
  } else {
    ReportError("TSLBCreate", 7, 0);
  }
  LONG height = std::max(2 * h, LONG(create->cy));

  in->hwndHeading =
      WinCreateWindow(create->hwndParent, kHeadingClass, "", 0, create->x, create->y + height - h,
                      create->cx, h, hwnd, HWND_TOP, kHeadingId, nullptr, nullptr);
  if (!in->hwndHeading) {
    ReportError("TSLBCreate", 10, 0);
  } else if (!WinSetWindowPtr(in->hwndHeading, 0, in)) {
    ReportError("TSLBCreate", 11, 0);
  }

  in->hwndList = WinCreateWindow(create->hwndParent, WC_LISTBOX, "",
                                 style | WS_VISIBLE | LS_OWNERDRAW, create->x, create->y,
                                 create->cx, height, hwnd, HWND_TOP, kListId, nullptr, nullptr);
  if (!in->hwndList) {
    ReportError("TSLBCreate", 12, 0);
  } else if (!WinSetWindowPtr(in->hwndList, QWL_USER, in)) {
    ReportError("TSLBCreate", 13, 0);
  }
  if (in->hwndList)
    if (PFNWP listProc = WinSubclassWindow(in->hwndList, InnerListProc)) gListProc = listProc;
  if (in->hwndList && !WinSendMsg(in->hwndList, LM_SETITEMHEIGHT, MPFROMLONG(h), nullptr))
    ReportError("TSLBCreate", 14, 0);
  return nullptr;
}

void Destroy(HWND hwnd) {
  Instance* in = InstanceOf(hwnd);
  if (!in) return;
  // The parts go with the control, and none of them can reach the record once it is released.
  WinSetWindowPtr(hwnd, QWL_TSLB_RECORD, nullptr);
  if (WinIsWindow(0, in->hwndList)) {
    WinSetWindowPtr(in->hwndList, QWL_USER, nullptr);
    WinDestroyWindow(in->hwndList);
  }
  if (WinIsWindow(0, in->hwndHeading)) {
    WinSetWindowPtr(in->hwndHeading, 0, nullptr);
    WinDestroyWindow(in->hwndHeading);
  }
  if (in->tabStops) {
    PVOID stops = in->tabStops;
    if (MemManager(&stops, 0)) ReportError("TSLBDestroy", 1, 0);
  }
  PVOID block = in;
  if (MemManager(&block, 0)) ReportError("TSLBDestroy", 2, 0);
}

}  // namespace vimb::tslb
