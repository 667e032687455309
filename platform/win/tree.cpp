/*
 * Keeps each parent's children as a doubly linked list of handles, front to back: the parent holds
 * both ends, and each child its neighbours and its parent. LinkWindow and UnlinkWindow edit those
 * fields, and the queries climb the parent handles through the root's window table. Neither edit
 * announces itself, so a caller finishes its changes and then calls TreeChanged.
 */
#include "win/tree.h"

#include "kernel/futex.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::win {

// Overwrites the links of w without mending its old neighbours, so a window already in a list must
// go through UnlinkWindow first.
void LinkWindow(WindowRecord& w, WindowRecord& parent, HWND insertBehind) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  w.parent = parent.self;
  WindowRecord* after = nullptr;  // the sibling in front of w
  if (insertBehind == HWND_TOP || insertBehind == 0) {
    after = nullptr;
  } else if (insertBehind == HWND_BOTTOM) {
    after = windows.Find(parent.lastChild);
  } else {
    after = windows.Find(insertBehind);
    // A sibling under another parent counts as not found, and w goes to the front.
    if (after && after->parent != parent.self) after = nullptr;
  }
  if (!after) {
    w.prev = 0;
    w.next = parent.firstChild;
    if (WindowRecord* first = windows.Find(parent.firstChild)) first->prev = w.self;
    parent.firstChild = w.self;
    if (!parent.lastChild) parent.lastChild = w.self;
  } else {
    w.prev = after->self;
    w.next = after->next;
    if (WindowRecord* behind = windows.Find(after->next))
      behind->prev = w.self;
    else
      parent.lastChild = w.self;
    after->next = w.self;
  }
}

void UnlinkWindow(WindowRecord& w) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  WindowRecord* parent = windows.Find(w.parent);
  WindowRecord* prev = windows.Find(w.prev);
  WindowRecord* next = windows.Find(w.next);
  // Where w has no neighbour it was the end of the list, so the parent's end moves instead.
  if (prev)
    prev->next = w.next;
  else if (parent)
    parent->firstChild = w.next;
  if (next)
    next->prev = w.prev;
  else if (parent)
    parent->lastChild = w.prev;
  w.prev = w.next = 0;
  w.parent = 0;
}

bool IsDescendant(const WindowRecord& w, HWND ancestor) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  const WindowRecord* at = &w;
  // The bound ends the climb even if the parent links form a loop.
  for (int depth = 0; depth < 1000 && at->parent; ++depth) {
    if (at->parent == ancestor) return true;
    at = windows.Find(at->parent);
    if (!at) return false;
  }
  return false;
}

POINTL DesktopOrigin(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  POINTL p{0, 0};
  auto& windows = Root().windows;
  const WindowRecord* at = &w;
  for (int depth = 0; depth < 1000 && at; ++depth) {
    if (at->flags & (kWindowDesktop | kWindowObject)) break;
    // Each position is relative to the parent: a child at (10, 5) in a frame at (100, 200) gives
    // (110, 205).
    p.x += at->x;
    p.y += at->y;
    at = windows.Find(at->parent);
  }
  return p;
}

namespace {

bool VisibleUpToDesktop(const WindowRecord& w, bool minimizedHides) {
  auto& windows = Root().windows;
  const WindowRecord* at = &w;
  for (int depth = 0; depth < 1000 && at; ++depth) {
    if (at->flags & kWindowDesktop) return true;
    if (at->flags & kWindowObject) return false;
    if (!(at->style & WS_VISIBLE)) return false;
    // Only a minimized ancestor hides; the window's own minimized state does not count.
    if (minimizedHides && (at->style & WS_MINIMIZED) && at != &w) return false;
    at = windows.Find(at->parent);
  }
  return false;
}

}  // namespace

bool VisibleChain(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  return VisibleUpToDesktop(w, false);
}

bool Showing(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  return VisibleUpToDesktop(w, true);
}

void TreeChanged() {
  PM_ASSERT_LOCKED();
  // Counted up before the wake, so that a woken thread finds the new value.
  Root().treeGeneration.fetch_add(1);
  WakeWord(Root().treeGeneration);
}

}  // namespace pm::win
