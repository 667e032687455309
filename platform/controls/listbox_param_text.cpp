/*
 * Copies a message's text, bounding the search for its end by `max` and, for another process, by
 * the arena's end.
 */
#include "controls/listbox_param_text.h"

#include <cstring>

#include "kernel/arena.h"
#include "win/core.h"

namespace pm::controls {

bool ReadParamText(const char* p, std::string* out, size_t max) {
  if (!p) return false;
  if (!win::Self().fromOtherProcess) {
    out->assign(p, strnlen(p, max));
    return true;
  }
  if (!ArenaContains(p, 1)) return false;
  uintptr_t end = kArenaAddress + Header().size;
  size_t room = size_t(end - reinterpret_cast<uintptr_t>(p));
  size_t scan = room < max ? room : max;
  const void* zero = std::memchr(p, 0, scan);
  // With 10 bytes of room, max 4 may truncate, but max 20 needs a zero.
  if (!zero && scan == room) return false;
  out->assign(p, zero ? size_t(static_cast<const char*>(zero) - p) : scan);
  return true;
}

}  // namespace pm::controls
