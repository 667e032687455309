/*
 * Carries a menu's notifications, posted commands and owner-drawing records to the window that
 * hears of it. The sends look their target up each time through NotifyTarget, while PostCommand
 * takes a target its caller has already found.
 */
#include "controls/menu_owner.h"

#include <cstring>

#include "controls/menu_model.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/marshal.h"

namespace pm::controls {

MRESULT NotifyMenuOwner(HWND menu, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND target = NotifyTarget(menu);
  return target ? WinSendMsg(target, msg, mp1, mp2) : nullptr;
}

bool PostCommand(HWND target, ULONG msg, USHORT id, bool pointer) {
  if (!target) return false;
  return WinPostMsg(target, msg, MPFROMSHORT(id),
                    MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE));
}

MRESULT SendOwnerItem(HWND menu, ULONG msg, OWNERITEM* item) {
  HWND target = NotifyTarget(menu);
  if (!target) return nullptr;
  MPARAM mp1 = MPFROMSHORT(WinQueryWindowUShort(menu, QWS_ID));
  if (!win::WindowOfOtherProcess(target)) return WinSendMsg(target, msg, mp1, MPFROMP(item));
  void* copy;
  {
    // The lock covers the allocation and later the free, but not the send between them, which runs
    // the owner's code.
    ArenaLock lock;
    copy = ArenaAlloc(sizeof *item);
    if (!copy) return win::Fail(PMERR_NO_SPACE, MRESULT(nullptr));
  }
  std::memcpy(copy, item, sizeof *item);
  MRESULT result = WinSendMsg(target, msg, mp1, MPFROMP(copy));
  std::memcpy(item, copy, sizeof *item);
  ArenaLock lock;
  ArenaFree(copy);
  return result;
}

}  // namespace pm::controls
