// Creating and destroying windows.
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/classes.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/presparams.h"
#include "win/queue.h"
#include "win/text.h"
#include "win/tree.h"
#include "win/window_state.h"

using namespace pm;
using namespace pm::win;

namespace {

constexpr ULONG kClassStylesInherited =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// Everything that goes with a window when it is destroyed, in the order it gets WM_DESTROY: the
// window and its descendants depth first, each parent before its children and the children
// front to back; then the windows owned by any of them, each with its descendants. Lock held.
std::vector<HWND> DestructionOrder(HWND root) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  std::unordered_multimap<HWND, HWND> owned;
  for (size_t i = 0; i < windows.Capacity(); ++i) {
    HWND h = windows.HandleAt(i);
    WindowRecord* w = h ? windows.Find(h) : nullptr;
    if (w && w->owner && !(w->flags & kWindowDestroying)) owned.emplace(w->owner, h);
  }
  std::vector<HWND> order;
  std::unordered_set<HWND> taken;
  auto addSubtree = [&](HWND top) {
    std::vector<HWND> stack{top};
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      WindowRecord* w = windows.Find(h);
      if (!w || !taken.insert(h).second) continue;
      order.push_back(h);
      // Pushed back to front, so that the frontmost child comes off the stack first.
      for (HWND c = w->lastChild; c;) {
        WindowRecord* child = windows.Find(c);
        if (!child) break;
        stack.push_back(c);
        c = child->prev;
      }
    }
  };
  addSubtree(root);
  for (size_t i = 0; i < order.size(); ++i) {
    auto [first, last] = owned.equal_range(order[i]);
    for (auto it = first; it != last; ++it)
      if (!taken.count(it->second)) addSubtree(it->second);
  }
  return order;
}

}  // namespace

namespace pm::win {

// Frees a window's record and storage; the tree links must already be cut. Lock held.
void FreeWindowRecord(HWND hwnd) {
  PM_ASSERT_LOCKED();
  WindowRecord* w = Root().windows.Find(hwnd);
  if (!w) return;
  if (QueueRecord* q = FindQueue(w->queue)) {
    PurgeWindowMessages(*q, hwnd);
    if (w->flags & kWindowNeedsPaint && q->paintPending) --q->paintPending;
  }
  if (w->words) ArenaFree(w->words);
  if (w->text) ArenaFree(w->text);
  if (w->presParams) ArenaFree(w->presParams);
  if (w->updateRects) ArenaFree(w->updateRects);
  WindowGone(hwnd);
  Root().windows.Free(hwnd);
}

}  // namespace pm::win

extern "C" {

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  if (!Ready()) return 0;
  std::string className = ClassNameOf(pszClass);
  if (className.empty()) return Fail(PMERR_INVALID_STRING_PARM, HWND(0));
  HWND hwnd;
  {
    ArenaLock lock;
    QueueRecord* q = CurrentQueue();
    if (!q) return Fail(PMERR_NO_MSG_QUEUE, HWND(0));
    WindowRecord* parent = FindWindow(hwndParent);
    if (!parent || (parent->flags & kWindowDestroying)) return Fail(PMERR_INVALID_HWND, HWND(0));
    if (hwndOwner && !FindWindow(hwndOwner)) return Fail(PMERR_INVALID_HWND, HWND(0));
    if (hwndInsertBehind != HWND_TOP && hwndInsertBehind != HWND_BOTTOM && hwndInsertBehind) {
      WindowRecord* behind = FindWindow(hwndInsertBehind);
      if (!behind || behind->parent != parent->self) return Fail(PMERR_INVALID_HWND, HWND(0));
    }
    int cls = FindClassFor(className, SelfSlot());
    if (cls < 0) return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
    ClassRecord& c = Root().classes[cls];
    PFNWP proc = ClassProcInThisProcess(c);
    uint8_t* words = nullptr;
    if (c.cbWindowData) {
      words = static_cast<uint8_t*>(ArenaAlloc(c.cbWindowData));
      if (!words) return Fail(PMERR_NO_SPACE, HWND(0));
      std::memset(words, 0, c.cbWindowData);
    }
    hwnd = Root().windows.Allocate();
    if (!hwnd) {
      ArenaFree(words);
      return Fail(PMERR_NO_SPACE, HWND(0));
    }
    WindowRecord& w = *Root().windows.Find(hwnd);
    w.self = hwnd;
    w.queue = Self().hmq;
    w.thread = CurrentThread();
    w.classSlot = uint32_t(cls);
    w.proc = proc;
    // The window is born hidden and without extent; after WM_CREATE it is placed and shown the
    // way WinSetWindowPos would do it, so that it hears of its size like of any later change.
    w.style = (flStyle | (c.style & kClassStylesInherited)) & ~ULONG(WS_VISIBLE);
    w.id = USHORT(id);
    w.words = words;
    w.cbWords = c.cbWindowData;
    w.owner = hwndOwner ? Resolve(hwndOwner) : 0;
    if (pszName && !StoreText(w, pszName)) {
      FreeWindowRecord(hwnd);
      return Fail(PMERR_NO_SPACE, HWND(0));
    }
    if (pPresParams && !StorePresParams(w, static_cast<const PRESPARAMS*>(pPresParams))) {
      FreeWindowRecord(hwnd);
      return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
    }
    LinkWindow(w, *parent, hwndInsertBehind);
    TreeChanged();
  }

  CREATESTRUCT cs{pPresParams,
                  pCtlData,
                  id,
                  hwndInsertBehind,
                  hwndOwner,
                  cy,
                  cx,
                  y,
                  x,
                  flStyle,
                  const_cast<PSZ>(pszName),
                  const_cast<PSZ>(pszClass),
                  hwndParent};
  MRESULT refused = CallWindowProc(hwnd, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs));
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w || (w->flags & kWindowDestroying)) return Fail(PMERR_INVALID_HWND, HWND(0));
    if (!refused) w->flags |= kWindowCreated;
  }
  if (refused) {
    WinDestroyWindow(hwnd);
    return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  }
  ULONG fl = SWP_MOVE | SWP_SIZE | ((flStyle & WS_VISIBLE) ? SWP_SHOW : 0);
  PositionWindow(SWP{fl, cy, cx, y, x, NULLHANDLE, hwnd, 0, 0});
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w || (w->flags & kWindowDestroying)) return Fail(PMERR_INVALID_HWND, HWND(0));
  return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
  if (!Ready()) return FALSE;
  std::vector<HWND> order;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    if (w->flags & (kWindowDesktop | kWindowObject)) return Fail(PMERR_INVALID_HWND, FALSE);
    if (w->flags & kWindowDestroying) return TRUE;  // already on its way
    if (!OwnedByCaller(*w)) return Fail(PMERR_CALL_FROM_WRONG_THREAD, FALSE);
    order = DestructionOrder(w->self);
    for (HWND h : order)
      if (WindowRecord* d = Root().windows.Find(h)) d->flags |= kWindowDestroying;
    // Hidden before its WM_DESTROY, as in PM: the windows it covered repaint at once, on their
    // own threads, and must not find it still in their way.
    if (Showing(*w)) ExposeArea(*w);
    if (w->style & WS_VISIBLE) {
      w->style &= ~ULONG(WS_VISIBLE);
      TreeChanged();
    }
  }
  ReleaseFocusFrom(order);
  for (HWND h : order) SendMessage(h, WM_DESTROY, nullptr, nullptr);
  ArenaLock lock;
  for (HWND h : order) {
    WindowRecord* d = Root().windows.Find(h);
    if (!d) continue;
    UnlinkWindow(*d);
  }
  for (HWND h : order) FreeWindowRecord(h);
  TreeChanged();
  return TRUE;
}

}  // extern "C"
