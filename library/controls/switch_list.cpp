// SwitchListItemQuery: finding a running program by its switch-list title.
#include <vimb/vimb.h>

#include <cstddef>

#include "controls/text_compare.h"

extern "C" HSWITCH SwitchListItemQuery(HAB hab, PCSZ pszTitle) {
  if (!pszTitle) return NULLHANDLE;
  ULONG count = WinQuerySwitchList(hab, nullptr, 0);
  if (count == 0) return NULLHANDLE;
  ULONG cb = ULONG(offsetof(SWBLOCK, aswentry) + count * sizeof(SWENTRY));
  PVOID room = nullptr;
  if (MemManager(&room, cb) != 0) return NULLHANDLE;
  auto* block = static_cast<PSWBLOCK>(room);
  // The list may have shrunk since it was counted; it never holds more than the room.
  ULONG filled = WinQuerySwitchList(hab, block, cb);
  HSWITCH found = NULLHANDLE;
  for (ULONG i = 0; i < filled && i < count && !found; ++i) {
    const SWENTRY& entry = block->aswentry[i];
    if (vimb::EqualNoCase(entry.swctl.szSwtitle, pszTitle)) found = entry.hswitch;
  }
  MemManager(&room, 0);
  return found;
}
