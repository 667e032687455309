// WinSetPointer, WinQueryPointer, WinQuerySysPointer, WinShowPointer and WinDestroyPointer, the
// arrow that WinDefWindowProc sets on WM_MOUSEMOVE, and the pointers of a process that ends.
#include "input/pointer.h"

#include "input/pointer_image.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/defproc.h"

namespace pm::input {
namespace {

// The SPTR_ numbers PM gives system pointers; 15 to 17 are not used.
bool IsSystemId(LONG id) {
  return (id >= SPTR_ARROW && id <= SPTR_ICONWARNING) || (id >= SPTR_ILLEGAL && id <= SPTR_PROGRAM);
}

// Counts a change only when the handle differs, so setting the same pointer on every mouse move
// leaves changes alone. The handle is stored before the count goes up, so whoever sees the new
// count finds the new handle.
void Show(HPOINTER hptr) {
  PM_ASSERT_LOCKED();
  PointerState& p = Input().pointers;
  if (p.current.load() == hptr) return;
  p.current.store(hptr);
  p.changes.fetch_add(1);
}

// Answers 0 when the table gives no handle. The size of 32 by 32 is a default that stands for a
// system pointer whose shape cannot be decoded.
HPOINTER NewRecord(uint32_t systemId, uint32_t ownerSlot, pid_t ownerPid) {
  PM_ASSERT_LOCKED();
  PointerTable& table = Input().pointers.table;
  HPOINTER h = table.Allocate();
  if (!h) return 0;
  PointerRecord& r = *table.Find(h);
  r.systemId = systemId;
  r.ownerSlot = ownerSlot;
  r.ownerPid = ownerPid;
  r.cx = r.cy = 32;
  return h;
}

// Copies of system pointers share the system's image, which lives as long as the desktop.
void FreeRecord(PointerTable& table, HPOINTER h) {
  PM_ASSERT_LOCKED();
  PointerRecord* r = table.Find(h);
  if (r && r->systemId == 0) FreePointerImage(r->image);
  table.Free(h);
}

// The pointer that WinDefWindowProc shows over a window that does not choose its own.
void ArrowOnMouseMove(HWND) {
  ArenaLock lock;
  Show(SystemPointer(SPTR_ARROW));
}

void CleanUpProcess(uint32_t slot, const ProcessEntry& entry) {
  PM_ASSERT_LOCKED();
  PointerState& p = Input().pointers;
  for (size_t i = 0; i < p.table.Capacity(); ++i) {
    HPOINTER h = p.table.HandleAt(i);
    PointerRecord* r = h ? p.table.Find(h) : nullptr;
    // Slot and pid must both match; a record with the same slot under another pid is left alone.
    if (!r || r->ownerSlot != slot || r->ownerPid != entry.pid) continue;
    // The arrow takes over before the record goes, so that current does not name a freed record.
    if (p.current.load() == h) Show(SystemPointer(SPTR_ARROW));
    FreeRecord(p.table, h);
  }
}

struct Registration {
  Registration() {
    win::SetMouseMoveDefault(ArrowOnMouseMove);
    RegisterProcessCleanup(30, "pointers", CleanUpProcess);
  }
} gRegistration;

}  // namespace

// NewRecord reaches the table through Input(), so InitRoot must have stored the root in the header
// before this call, and pointers must belong to that same root.
void CreateSystemPointers(PointerState& pointers) {
  PM_ASSERT_LOCKED();
  for (LONG id = 1; id <= LONG(kLastSysPointer); ++id) {
    if (!IsSystemId(id)) continue;
    HPOINTER h = NewRecord(uint32_t(id), kNoProcess, 0);
    // Stored before the shape is looked up, so a number whose image is missing or cannot be
    // decoded still has its handle.
    pointers.system[id] = h;
    const EMUPOINTERRES* shape = SystemPointerShape(id);
    gfx::Image image;
    PointerRecord* r = pointers.table.Find(h);
    if (!r || !shape || !DecodePointerResource(*shape, &image)) continue;
    r->image = StorePointerImage(image);
    r->cx = uint32_t(image.width);
    r->cy = uint32_t(image.height);
    r->xHotspot = shape->xHotspot;
    r->yHotspot = shape->yHotspot;
  }
  pointers.current.store(pointers.system[SPTR_ARROW]);
}

HPOINTER CreateProcessPointer(const gfx::Image& image, POINTL hotspot, HMODULE module,
                              ULONG resourceId) {
  PM_ASSERT_LOCKED();
  ProcessEntry* self = SelfEntry();
  // A systemId of 0 marks a pointer that owns its image, which is what makes FreeRecord release
  // the image along with the record.
  HPOINTER h = NewRecord(0, SelfSlot(), self ? self->pid : 0);
  if (!h) return 0;
  PointerRecord& r = *Input().pointers.table.Find(h);
  r.image = StorePointerImage(image);
  if (!r.image) {
    Input().pointers.table.Free(h);
    return 0;
  }
  r.cx = uint32_t(image.width);
  r.cy = uint32_t(image.height);
  r.xHotspot = hotspot.x;
  r.yHotspot = hotspot.y;
  r.module = module;
  r.resourceId = resourceId;
  return h;
}

// The number is checked before it is used as an index, so negative, unused and too large ones
// answer 0.
HPOINTER SystemPointer(LONG id) {
  PM_ASSERT_LOCKED();
  return IsSystemId(id) ? Input().pointers.system[id] : 0;
}

// The record argument may be null when the caller only wants to know whether a pointer shows. The
// copy is made under the lock but carries the image's address, not the image.
bool ShownPointer(PointerRecord* record) {
  if (!ArenaMapped()) return false;
  ArenaLock lock;
  PointerState& p = Input().pointers;
  PointerRecord* r = p.table.Find(p.current.load());
  if (!r || p.hideLevel > 0) return false;
  if (record) *record = *r;
  return true;
}

}  // namespace pm::input

using namespace pm;
using namespace pm::input;

extern "C" {

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  // A handle of 0 is accepted and shows no pointer; the hide level stays as it is.
  if (hptrNew && !Input().pointers.table.Find(hptrNew)) return win::Fail(PMERR_INVALID_HPTR, FALSE);
  Show(hptrNew);
  return TRUE;
}

HPOINTER WinQueryPointer(HWND hwndDesktop) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, HPOINTER(0));
  return Input().pointers.current.load();
}

HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, HPOINTER(0));
  HPOINTER system = SystemPointer(iptr);
  if (!system) return win::Fail(PMERR_PARAMETER_OUT_OF_RANGE, HPOINTER(0));
  if (!fLoad) return system;
  ProcessEntry* self = SelfEntry();
  HPOINTER copy = NewRecord(uint32_t(iptr), SelfSlot(), self ? self->pid : 0);
  if (!copy) return win::Fail(PMERR_NO_SPACE, HPOINTER(0));
  PointerRecord& r = *Input().pointers.table.Find(copy);
  // The assignment copies every field, the owner too, so the owner is set again below; left at
  // kNoProcess, WinDestroyPointer would refuse the copy. The systemId stays non-zero, so
  // destroying the copy keeps the shared image.
  r = *Input().pointers.table.Find(system);
  r.ownerSlot = SelfSlot();
  r.ownerPid = self ? self->pid : 0;
  return copy;
}

BOOL WinShowPointer(HWND hwndDesktop, BOOL fShow) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  PointerState& p = Input().pointers;
  // Hides nest: after two hides the level is 2, and it takes two shows to get back to 0. A further
  // show gives -1, is clamped to 0 and counts as no change.
  int32_t level = p.hideLevel + (fShow ? -1 : 1);
  if (level < 0) level = 0;
  if (level != p.hideLevel) {
    p.hideLevel = level;
    p.changes.fetch_add(1);
  }
  return TRUE;
}

BOOL WinDestroyPointer(HPOINTER hptr) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  PointerState& p = Input().pointers;
  PointerRecord* r = p.table.Find(hptr);
  // The system's pointers are shared by everybody and stay; a copy is its owner's to destroy.
  if (!r || r->ownerSlot == kNoProcess || r->ownerSlot != SelfSlot())
    return win::Fail(PMERR_INVALID_HPTR, FALSE);
  if (p.current.load() == hptr) Show(SystemPointer(SPTR_ARROW));
  FreeRecord(p.table, hptr);
  return TRUE;
}

}  // extern "C"
