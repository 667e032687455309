#include "help/request.h"

#include <pm/pm.h>

#include <string_view>

#include "help/instance.h"
#include "help/instance_window.h"
#include "help/registry.h"
#include "win/defproc.h"

namespace pm::help {
namespace {

constexpr int kMaxChain = 256;
constexpr const char* kMenuClass = "#4";

HWND Parent(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  return parent == WinQueryDesktopWindow(0, 0) || parent == WinQueryObjectWindow(HWND_DESKTOP)
             ? 0
             : parent;
}

bool IsFrame(HWND hwnd) {
  char name[64];
  CLASSINFO info{};
  return WinQueryClassName(hwnd, sizeof name, name) > 0 && WinQueryClassInfo(0, name, &info) &&
         (info.flClassStyle & CS_FRAME);
}

bool IsMenu(HWND hwnd) {
  char name[64];
  return WinQueryClassName(hwnd, sizeof name, name) > 0 && std::string_view(name) == kMenuClass;
}

bool IsWithin(HWND hwnd, HWND ancestor) {
  for (int depth = 0; hwnd && depth < kMaxChain; ++depth, hwnd = Parent(hwnd))
    if (hwnd == ancestor) return true;
  return false;
}

// The frame or dialog a window belongs to: the nearest frame among it and its parents, else
// its top-level window.
HWND TopicWindow(HWND hwnd) {
  HWND top = hwnd;
  for (int depth = 0; hwnd && depth < kMaxChain; ++depth, hwnd = Parent(hwnd)) {
    if (IsFrame(hwnd)) return hwnd;
    top = hwnd;
  }
  return top;
}

BOOL HandleHelpRequest(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpRequest request;
  HWND base = hwnd;
  if (msg == WM_HELP && SHORT1FROMMP(mp2) == CMDSRC_MENU) {
    // A help item of a menu: the item is the subject.
    request.mode = HLPM_MENU;
    request.subtopic = SHORT1FROMMP(mp1);
  } else {
    // The subject is the window with the focus when it is the window asking or inside it.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && IsWithin(focus, hwnd)) base = focus;
    if (IsMenu(base)) {
      SHORT item =
          SHORT(SHORT1FROMMR(WinSendMsg(base, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)));
      request.mode = HLPM_MENU;
      request.subtopic = item == MIT_NONE ? 0 : USHORT(item);
      // The menu's window is the one it belongs to: up its owners past the menus.
      for (int depth = 0; base && IsMenu(base) && depth < kMaxChain; ++depth)
        base = WinQueryWindow(base, QW_OWNER);
      if (!base) return FALSE;
    }
  }
  request.appWindow = TopicWindow(base);
  if (request.mode != HLPM_MENU) {
    HWND client = WinWindowFromID(request.appWindow, FID_CLIENT);
    if (base == request.appWindow || base == client) {
      request.mode = HLPM_FRAME;
    } else {
      request.mode = HLPM_WINDOW;
      request.subtopic = WinQueryWindowUShort(base, QWS_ID);
    }
  }
  HWND instance = InstanceOfWindow(base);
  if (!instance) return FALSE;
  WinSendMsg(instance, kHelpRequestMsg, MPFROMP(&request), nullptr);
  return TRUE;
}

struct Install {
  Install() { win::SetHelpRequestHandler(HandleHelpRequest); }
} gInstall;

}  // namespace

HWND InstanceOfWindow(HWND hwnd) {
  for (int depth = 0; hwnd && depth < kMaxChain; ++depth) {
    if (HWND instance = AssociatedInstance(hwnd)) return instance;
    HWND parent = Parent(hwnd);
    hwnd = parent ? parent : WinQueryWindow(hwnd, QW_OWNER);
  }
  return 0;
}

}  // namespace pm::help
