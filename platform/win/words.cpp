// Window words: the system values behind negative indexes and the class's own bytes, readable
// (and writable) from any process of the desktop.
#include <cstring>

#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

namespace {

// The class bytes at [index, index + n), or nullptr when they lie outside. Lock held.
uint8_t* Bytes(WindowRecord& w, LONG index, size_t n) {
  // The sign has to be tested first: size_t(-4) + 4 wraps to 0 and would pass the range test. With
  // cbWords 8 and n 4, index 4 is the last that fits, since 5 + 4 is over 8.
  if (index < 0 || size_t(index) + n > w.cbWords) return nullptr;
  return w.words + index;
}

bool CanChangeProcedure(const WindowRecord& w) {
  // A window procedure is an address in the owner's process; nobody else can name one.
  return w.thread.processSlot == SelfSlot();
}

}  // namespace

extern "C" {

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, ULONG(0));
  // The system values are matched first; what is left is taken as an offset into the class bytes.
  switch (index) {
    case QWL_STYLE: return w->style;
    case QWL_HMQ: return w->queue;
    case QWS_ID: return w->id;
    default: break;
  }
  uint8_t* p = Bytes(*w, index, sizeof(ULONG));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, ULONG(0));
  ULONG v;
  // Copied rather than read through a cast pointer, because the index may be any byte offset and
  // need not be aligned for the type.
  std::memcpy(&v, p, sizeof v);
  return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  if (index == QWL_STYLE) {
    // Replaces the whole style and does nothing more: no area is exposed or invalidated here, and
    // TreeChanged is not called.
    w->style = ul;
    return TRUE;
  }
  if (index == QWS_ID) {
    // Keeps the low 16 bits: 0x12345 is stored as 0x2345.
    w->id = USHORT(ul);
    return TRUE;
  }
  uint8_t* p = Bytes(*w, index, sizeof(ULONG));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  std::memcpy(p, &ul, sizeof ul);
  return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, USHORT(0));
  // The identity is the one system value handled at this width; other negative indexes are refused
  // by Bytes.
  if (index == QWS_ID) return w->id;
  uint8_t* p = Bytes(*w, index, sizeof(USHORT));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, USHORT(0));
  USHORT v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  uint8_t* p = Bytes(*w, index, sizeof(USHORT));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  std::memcpy(p, &us, sizeof us);
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  if (!Ready()) return nullptr;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, PVOID(nullptr));
  // Any process may read the address, but it can be called only in the process that owns the
  // window.
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
  uint8_t* p = Bytes(*w, index, sizeof(PVOID));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, PVOID(nullptr));
  PVOID v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID ptr) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  if (index == QWP_PFNWP) {
    // Refuses null as well as a foreign process, so w->proc is never set to null here.
    if (!CanChangeProcedure(*w) || !ptr) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
    w->proc = reinterpret_cast<PFNWP>(ptr);
    w->flags |= kWindowSubclassed;
    return TRUE;
  }
  uint8_t* p = Bytes(*w, index, sizeof(PVOID));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  std::memcpy(p, &ptr, sizeof ptr);
  return TRUE;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  if (index == QWL_STYLE) {
    // Bits outside the mask keep their value: style 0xF0 with mask 0x3C and data 0x0F becomes 0xC0
    // | 0x0C = 0xCC.
    w->style = (w->style & ~flMask) | (flData & flMask);
    return TRUE;
  }
  uint8_t* p = Bytes(*w, index, sizeof(ULONG));
  if (!p) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
  ULONG v;
  std::memcpy(&v, p, sizeof v);
  // Reading, merging and writing back happen under one hold of the lock, so a change made to other
  // bits through these calls in between cannot be lost.
  v = (v & ~flMask) | (flData & flMask);
  std::memcpy(p, &v, sizeof v);
  return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  if (!Ready()) return nullptr;
  if (!pfnwp) return Fail(PMERR_INVALID_PARAMETERS, PFNWP(nullptr));
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, PFNWP(nullptr));
  if (!CanChangeProcedure(*w)) return Fail(PMERR_INVALID_PARAMETERS, PFNWP(nullptr));
  // Returned so that the new procedure can pass messages on to the old one, or the caller can put
  // it back later.
  PFNWP old = w->proc;
  w->proc = pfnwp;
  w->flags |= kWindowSubclassed;
  return old;
}

}  // extern "C"
