/*
 * Decides whether the pointers in a message can be used by the process that receives it.
 * PointerParamsUsable finds the message in the table, tests both parameters by their listed
 * extent, and then runs the message's inner check if it has one. The size tests rest on
 * PointerScope::Room, which gives the bytes left from an address onwards.
 */
#include "win/param_check.h"

#include <pm/pmdos.h>

#include <algorithm>
#include <cstring>

#include "kernel/shared_mem.h"
#include "win/param_table.h"

namespace pm::win {
namespace {

bool ParamUsable(const PointerParam& param, MPARAM value, MPARAM mp1, MPARAM mp2,
                 const PointerScope& scope) {
  const void* p = PVOIDFROMMP(value);
  if (param.extent == Extent::kNone || !p) return true;
  if (reinterpret_cast<uintptr_t>(p) % param.align != 0) return false;
  switch (param.extent) {
    case Extent::kRecord:
      return scope.Usable(p, param.bytes, param.access);
    // The length comes from the other parameter; a length of 0 passes without asking the scope.
    case Extent::kShort2OfMp1: {
      size_t bytes = SHORT2FROMMP(mp1);
      return bytes == 0 || scope.Usable(p, bytes, param.access);
    }
    case Extent::kLongOfMp2: {
      size_t bytes = LONGFROMMP(mp2);
      return bytes == 0 || scope.Usable(p, bytes, param.access);
    }
    case Extent::kText:
      return scope.Text(static_cast<const char*>(p));
    case Extent::kOpen:
      return scope.Usable(p, 1, param.access);
    case Extent::kOwnOnly:
      return false;
    case Extent::kNone:
      break;
  }
  return true;
}

}  // namespace

size_t PointerScope::Room(const void* p, ULONG access) const {
  if (!p) return 0;
  auto at = reinterpret_cast<uintptr_t>(p);
  // With a range of 0x1000 to 0x1100, an address of 0x10F0 has 16 bytes left.
  if (at >= marshal.begin && at < marshal.end) return marshal.end - at;
  return SharedMemRoom(p, slot, access);
}

bool PointerScope::Usable(const void* p, size_t bytes, ULONG access) const {
  return p && Room(p, access) >= std::max<size_t>(bytes, 1);
}

bool PointerScope::Text(const char* p, size_t max) const {
  size_t room = Room(p, PAG_READ);
  if (room == 0) return false;
  size_t scan = std::min(room, max);
  // With 40 bytes of room and a max of 16, a text without a terminator in its first 16 bytes still
  // passes; with only 10 bytes of room, the terminator must be among them.
  return std::memchr(p, 0, scan) != nullptr || scan == max;
}

bool PointerParamsUsable(ULONG msg, MPARAM mp1, MPARAM mp2, const PointerScope& scope) {
  const PointerMessage* m = FindPointerMessage(msg);
  if (!m || (m->present && !m->present(mp1, mp2))) return true;
  if (!ParamUsable(m->mp1, mp1, mp1, mp2, scope) || !ParamUsable(m->mp2, mp2, mp1, mp2, scope))
    return false;
  return !m->inner || m->inner(mp1, mp2, scope);
}

MRESULT RefusalAnswer(ULONG msg) {
  const PointerMessage* m = FindPointerMessage(msg);
  return MRESULT(m ? m->refusal : 0);
}

}  // namespace pm::win
