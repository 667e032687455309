#include "controls/menu_owner.h"

#include "controls/menu_model.h"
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
  return win::SendWithRecord(target, msg, item, sizeof *item, win::RecordParam{mp1},
                             win::RecordParam::At(0));
}

}  // namespace pm::controls
