// Which memory a pointer parameter from another process may reach in the process that receives
// it: a shared block that process holds with the access the parameter needs, or the arena copy
// the platform made of the records of a send. Every other address is one of the sender's own, a
// table of the desktop, or nothing at all. The send, post and dispatch paths check the pointers
// of param_table.h with this before a window procedure sees the message.
#pragma once

#include <pm/pmwin.h>

#include <cstddef>
#include <cstdint>

namespace pm::win {

// An address range [begin, end); empty when begin == end.
struct ArenaRange {
  uintptr_t begin = 0;
  uintptr_t end = 0;
};

// What the pointers of one message may reach: the memory of the process in table slot `slot`
// that is shared with others, and `marshal`.
struct PointerScope {
  uint32_t slot;
  ArenaRange marshal;

  // Bytes usable from `p` with `access` (PAG_READ, PAG_WRITE); 0 for none. Takes the lock.
  size_t Room(const void* p, ULONG access) const;
  // [p, p + bytes) is usable with `access`; false for a null `p`.
  bool Usable(const void* p, size_t bytes, ULONG access) const;
  // `p` is a text that ends within its room, or whose first `max` characters lie within it, as
  // a reader bounded by `max` would take it; false for a null `p`.
  bool Text(const char* p, size_t max = SIZE_MAX) const;
};

// True when every pointer that the table lists for the message can be used in the scope. A null
// pointer is no pointer and passes, and so does every message the table does not list. Takes
// the lock.
bool PointerParamsUsable(ULONG msg, MPARAM mp1, MPARAM mp2, const PointerScope& scope);

// The answer to a message whose pointers were refused: the failure answer of the message.
MRESULT RefusalAnswer(ULONG msg);

}  // namespace pm::win
