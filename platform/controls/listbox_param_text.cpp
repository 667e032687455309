/*
 * Reads message text into a string, with the room behind the pointer deciding how far to look for
 * the terminating zero.
 */
#include "controls/listbox_param_text.h"

#include <algorithm>
#include <cstring>

#include "win/core.h"

namespace pm::controls {

bool ReadParamText(const char* p, std::string* out, size_t max) {
  size_t room = win::ParamRoom(p);
  if (room == 0) return false;
  if (room == SIZE_MAX) {
    out->assign(p, strnlen(p, max));
    return true;
  }
  size_t scan = std::min(room, max);
  const void* zero = std::memchr(p, 0, scan);
  // A text cut at `max` passes without its zero.
  if (!zero && scan == room && room != max) return false;
  out->assign(p, zero ? size_t(static_cast<const char*>(zero) - p) : scan);
  return true;
}

}  // namespace pm::controls
