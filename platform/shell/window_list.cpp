#include "shell/window_list.h"

#include <pm/pm.h>

#include <atomic>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "win/core.h"

namespace pm::shell {
namespace {

constexpr PCSZ kClientClass = "PMWindowList";
constexpr USHORT kListId = 1;
constexpr LONG kCx = 320, kCy = 220;

std::atomic<HMQ> gQueue{0};

HWND ListOf(HWND client) {
  return WinWindowFromID(client, kListId);
}

// The entries a user may switch to, in the order of the switch list.
void Fill(HAB hab, HWND list) {
  WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
  ULONG count = WinQuerySwitchList(hab, nullptr, 0);
  if (!count) return;
  std::vector<char> buffer(sizeof(SWBLOCK) + count * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(buffer.data());
  ULONG n = WinQuerySwitchList(hab, block, ULONG(buffer.size()));
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  for (ULONG i = 0; i < n; ++i) {
    const SWCNTRL& sw = block->aswentry[i].swctl;
    if (sw.uchVisibility != SWL_VISIBLE || (sw.fbJump & SWL_NOTJUMPABLE)) continue;
    SHORT at = SHORT(
        SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(sw.szSwtitle))));
    if (at < 0) continue;
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMLONG(block->aswentry[i].hswitch));
    if (sw.hwnd == active) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(at), MPFROMLONG(TRUE));
  }
  if (SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr))) < 0)
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
}

void Dismiss(HWND client) {
  WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
}

// The chosen program comes to the front, restored when it was minimized or hidden.
void SwitchToSelected(HWND client) {
  HWND list = ListOf(client);
  SHORT at =
      SHORT(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
  if (at < 0) return;
  auto hswitch =
      HSWITCH(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(at), nullptr)));
  SWCNTRL sw{};
  Dismiss(client);
  if (WinQuerySwitchEntry(hswitch, &sw) != 0) return;
  ULONG style = WinQueryWindowULong(sw.hwnd, QWL_STYLE);
  if (style & WS_MINIMIZED)
    WinSetWindowPos(sw.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER);
  else if (!(style & WS_VISIBLE))
    WinSetWindowPos(sw.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  WinSwitchToProgram(hswitch);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinCreateWindow(hwnd, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS, 0, 0, 0, 0, hwnd, HWND_TOP,
                      kListId, nullptr, nullptr);
      return nullptr;
    case WM_SIZE:
      WinSetWindowPos(ListOf(hwnd), HWND_TOP, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2),
                      SWP_MOVE | SWP_SIZE);
      return nullptr;
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, ListOf(hwnd));
      return nullptr;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kListId && SHORT2FROMMP(mp1) == LN_ENTER) SwitchToSelected(hwnd);
      return nullptr;
    case WM_CHAR:
      // Esc from the list, which passes the keys it does not use to its owner.
      if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) &&
          SHORT2FROMMP(mp2) == VK_ESC) {
        Dismiss(hwnd);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_CLOSE:
      Dismiss(hwnd);
      return nullptr;
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
      if (hps) {
        WinFillRect(hps, &r, SYSCLR_WINDOW);
        WinEndPaint(hps);
      }
      return nullptr;
    }
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void Show(HAB hab, HWND* frame) {
  if (*frame && !WinIsWindow(hab, *frame)) *frame = 0;
  HWND client = 0;
  if (!*frame) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    *frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Window List", 0, NULLHANDLE,
                                0, &client);
    if (!*frame) return;
  } else {
    client = WinWindowFromID(*frame, FID_CLIENT);
  }
  Fill(hab, ListOf(client));
  RECTL inside{0, 0, kCx, kCy};
  WinCalcFrameRect(*frame, &inside, FALSE);
  LONG cx = inside.xRight - inside.xLeft, cy = inside.yTop - inside.yBottom;
  LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cx) / 2;
  LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy) / 2;
  WinSetWindowPos(*frame, HWND_TOP, x, y, cx, cy,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, ListOf(client));
}

void WindowListService() {
  // The host's services start together; the window system is ready once the desktop window is.
  win::WinRoot& root = win::Root();
  while (!DesktopEnded() && __atomic_load_n(&root.desktopReady, __ATOMIC_ACQUIRE) == 0) {
    uint32_t seen = root.treeGeneration.load();
    if (__atomic_load_n(&root.desktopReady, __ATOMIC_ACQUIRE) != 0) break;
    WaitWord(root.treeGeneration, seen, Deadline::In(kWaitSlice));
  }
  if (DesktopEnded()) return;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq || !WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0)) {
    WinTerminate(hab);
    return;
  }
  gQueue.store(hmq);
  HWND frame = 0;
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    if (!qmsg.hwnd && qmsg.msg == WM_SYSCOMMAND && SHORT1FROMMP(qmsg.mp1) == SC_TASKMANAGER) {
      Show(hab, &frame);
      continue;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  gQueue.store(0);
  if (frame && WinIsWindow(hab, frame)) WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

struct Registration {
  Registration() { RegisterHostService("window-list", WindowListService); }
} gRegistration;

}  // namespace

void RequestWindowList() {
  if (HMQ hmq = gQueue.load())
    WinPostQueueMsg(hmq, WM_SYSCOMMAND, MPFROMSHORT(SC_TASKMANAGER),
                    MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

}  // namespace pm::shell
