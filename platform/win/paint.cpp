/*
 * Keeps the area each window still has to paint, and works out where on the screen a window may
 * draw. Invalidating and validating rebuild the region from the stored rectangles, change it, and
 * hand it to StoreUpdate, which also keeps the queue's count of windows to paint in step. Both
 * pass the region down the child list, translated into each child's coordinates. Around a change
 * of z-order, the results of CoverAmongSiblings from before and after go to InvalidateUncovered.
 * VisibleRegion stores nothing and computes in desktop coordinates from the window tree as it
 * stands.
 */
#include "win/paint.h"

#include <algorithm>
#include <cstring>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/tree.h"

namespace pm::win {
namespace {

gfx::Box BoundsOf(const WindowRecord& w) {
  return gfx::Box{0, 0, w.cx, w.cy};
}

gfx::Box DesktopBox(const WindowRecord& w) {
  POINTL o = DesktopOrigin(w);
  return gfx::Box{o.x, o.y, o.x + w.cx, o.y + w.cy};
}

void SetNeedsPaint(WindowRecord& w, bool needs) {
  QueueRecord* q = FindQueue(w.queue);
  bool had = w.flags & kWindowNeedsPaint;
  // Only a real change of the flag touches paintPending, so a window counts once in its queue
  // however often it is invalidated: three invalidations before a paint add 1, not 3.
  if (needs == had) return;
  if (needs) {
    w.flags |= kWindowNeedsPaint;
    if (q) {
      ++q->paintPending;
      WakeQueue(*q, QS_PAINT);
    }
  } else {
    w.flags &= ~uint32_t(kWindowNeedsPaint);
    if (q && q->paintPending) --q->paintPending;
  }
}

// Stores the region as the window's update region. When the arena has no room for the
// rectangles, their bounding box stands for them: painting a little more loses nothing.
void StoreUpdate(WindowRecord& w, const gfx::Region& region) {
  std::vector<gfx::Box> boxes = region.Boxes();
  RECTL* rects = nullptr;
  uint32_t count = uint32_t(boxes.size());
  if (count) {
    rects = static_cast<RECTL*>(ArenaAlloc(sizeof(RECTL) * count));
    if (rects) {
      for (uint32_t i = 0; i < count; ++i) rects[i] = boxes[i].ToRect();
    } else if ((rects = static_cast<RECTL*>(ArenaAlloc(sizeof(RECTL))))) {
      // Boxes (0,0)-(10,10) and (90,90)-(100,100) become the single rectangle (0,0)-(100,100).
      rects[0] = region.Extents().ToRect();
      count = 1;
    } else {
      count = 0;
    }
  }
  if (w.updateRects) ArenaFree(w.updateRects);
  w.updateRects = rects;
  w.updateCount = count;
  SetNeedsPaint(w, count != 0);
}

bool ShowsItsSiblings(const WindowRecord& w) {
  // Top-level windows never paint over one another; child windows only when asked to.
  return (w.style & WS_CLIPSIBLINGS) || w.parent == Root().desktop;
}

// Subtracts from `region` the showing siblings in front of `w`. Lock held.
void SubtractSiblingsInFront(const WindowRecord& w, gfx::Region& region) {
  auto& windows = Root().windows;
  // The prev links lead towards the front. An empty region ends the walk early, since nothing is
  // left to subtract from.
  for (WindowRecord* s = windows.Find(w.prev); s && !region.Empty(); s = windows.Find(s->prev))
    if (s->style & WS_VISIBLE) region.Subtract(DesktopBox(*s));
}

}  // namespace

gfx::Region UpdateRegion(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  gfx::Region r;
  for (uint32_t i = 0; i < w.updateCount; ++i) r.Union(gfx::Box::FromRect(w.updateRects[i]));
  return r;
}

void InvalidateWindow(WindowRecord& w, const gfx::Region& region, bool children) {
  PM_ASSERT_LOCKED();
  gfx::Region add = region;
  // Clipping also bounds the recursion: a child that the area does not touch ends up with an empty
  // region, and its whole subtree is skipped.
  add.Intersect(BoundsOf(w));
  if (add.Empty()) return;
  if (!(w.flags & kWindowObject) && Showing(w)) {
    gfx::Region update = UpdateRegion(w);
    gfx::Region merged = update;
    merged.Union(add);
    // If the area was already pending, the stored rectangles stay as they are and no arena memory
    // is allocated.
    if (!(merged == update)) StoreUpdate(w, merged);
  }
  if (!children) return;
  auto& windows = Root().windows;
  for (HWND c = w.firstChild; c;) {
    WindowRecord* child = windows.Find(c);
    if (!child) break;
    gfx::Region inChild = add;
    // For a child at (10,20), the parent's box (15,25)-(40,50) becomes (5,5)-(30,30).
    inChild.Translate(-child->x, -child->y);
    InvalidateWindow(*child, inChild, true);
    c = child->next;
  }
}

void InvalidateWindow(WindowRecord& w, const RECTL* rect, bool children) {
  InvalidateWindow(w, rect ? gfx::Region::FromRect(*rect) : gfx::Region(BoundsOf(w)), children);
}

void ValidateWindow(WindowRecord& w, const gfx::Region& region, bool children) {
  PM_ASSERT_LOCKED();
  if (w.updateCount) {
    gfx::Region update = UpdateRegion(w);
    update.Subtract(region);
    StoreUpdate(w, update);
  }
  if (!children) return;
  auto& windows = Root().windows;
  // The children are visited even when this window had nothing pending, because each has an update
  // region of its own.
  for (HWND c = w.firstChild; c;) {
    WindowRecord* child = windows.Find(c);
    if (!child) break;
    gfx::Region inChild = region;
    inChild.Translate(-child->x, -child->y);
    ValidateWindow(*child, inChild, true);
    c = child->next;
  }
}

void ValidateWindow(WindowRecord& w, const RECTL* rect) {
  PM_ASSERT_LOCKED();
  if (!rect) {
    // Storing an empty region frees the rectangles and takes the window out of its queue's paint
    // count.
    StoreUpdate(w, gfx::Region());
    return;
  }
  ValidateWindow(w, gfx::Region::FromRect(*rect), false);
}

bool UpdateBounds(const WindowRecord& w, RECTL* bounds) {
  PM_ASSERT_LOCKED();
  // The caller's rectangle is not written in this case, so the result has to be checked before it
  // is used.
  if (!w.updateCount) return false;
  *bounds = UpdateRegion(w).Extents().ToRect();
  return true;
}

// Reads the window's position, size and sibling link from the record, so it has to run while these
// still describe the place being given up.
void ExposeArea(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  WindowRecord* parent = windows.Find(w.parent);
  if (!parent) return;
  gfx::Box inParent{w.x, w.y, w.x + w.cx, w.y + w.cy};
  // The parent gets the area without the parts its other children keep covering; those
  // children (the siblings behind, which the window covered) get their own parts.
  InvalidateWindow(*parent, gfx::Region(inParent), false);
  // Only the siblings behind are walked; the window could not have covered those in front of it.
  for (HWND s = w.next; s;) {
    WindowRecord* sib = windows.Find(s);
    if (!sib) break;
    gfx::Region inSib{inParent};
    inSib.Translate(-sib->x, -sib->y);
    InvalidateWindow(*sib, inSib, true);
    s = sib->next;
  }
}

std::vector<SiblingCover> CoverAmongSiblings(const WindowRecord& parent) {
  PM_ASSERT_LOCKED();
  std::vector<SiblingCover> covers;
  gfx::Region inFront;
  auto& windows = Root().windows;
  // Goes from front to back while inFront gathers the visible boxes already passed. With A at
  // (0,0)-(10,10) in front of B at (5,0)-(15,10), A gets an empty cover and B gets (5,0)-(10,10).
  for (WindowRecord* c = windows.Find(parent.firstChild); c; c = windows.Find(c->next)) {
    if (!(c->style & WS_VISIBLE)) continue;
    gfx::Region box(gfx::Box{c->x, c->y, c->x + c->cx, c->y + c->cy});
    gfx::Region covered = inFront;
    covered.Intersect(box);
    covers.push_back({c->self, std::move(covered)});
    inFront.Union(box);
  }
  return covers;
}

void InvalidateUncovered(const std::vector<SiblingCover>& before,
                         const std::vector<SiblingCover>& after) {
  PM_ASSERT_LOCKED();
  for (const SiblingCover& now : after) {
    auto was = std::find_if(before.begin(), before.end(),
                            [&](const SiblingCover& b) { return b.hwnd == now.hwnd; });
    // A child without an earlier entry has no old cover to compare with, so it is passed over.
    if (was == before.end()) continue;
    gfx::Region uncovered = was->covered;
    // If B was covered in (5,0)-(10,10) and is now in front of A, that box is left over and gets
    // invalidated. For A, which only gained cover, the difference is empty.
    uncovered.Subtract(now.covered);
    if (uncovered.Empty()) continue;
    WindowRecord* w = Root().windows.Find(now.hwnd);
    if (!w) continue;
    uncovered.Translate(-w->x, -w->y);
    InvalidateWindow(*w, uncovered, true);
  }
}

gfx::Region VisibleRegion(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  if (w.flags & kWindowObject || !Showing(w)) return gfx::Region();
  auto& windows = Root().windows;
  const ArenaHeader& h = Header();
  gfx::Region region(gfx::Box{0, 0, h.screenCx, h.screenCy});
  // The desktop has no siblings or ancestors to clip it, so only its visible children take area
  // away.
  if (w.flags & kWindowDesktop) {
    for (WindowRecord* c = windows.Find(w.firstChild); c; c = windows.Find(c->next))
      if (c->style & WS_VISIBLE) region.Subtract(DesktopBox(*c));
    return region;
  }
  // A child of the desktop keeps its own rectangle even with WS_PARENTCLIP; otherwise it could
  // draw across the whole screen.
  const WindowRecord* parentOfArea = (w.style & WS_PARENTCLIP) ? windows.Find(w.parent) : nullptr;
  region.Intersect(parentOfArea && !(parentOfArea->flags & kWindowDesktop)
                       ? DesktopBox(*parentOfArea)
                       : DesktopBox(w));
  // Every ancestor clips to its rectangle and, when it clips siblings, loses what is in front.
  const WindowRecord* at = &w;
  // Starts at the window itself, so that its own siblings in front count too, and stops below the
  // desktop. The depth limit keeps the walk finite even if the parent links formed a ring.
  for (int depth = 0; at && !(at->flags & kWindowDesktop) && depth < 1000; ++depth) {
    if (ShowsItsSiblings(*at)) SubtractSiblingsInFront(*at, region);
    const WindowRecord* parent = windows.Find(at->parent);
    if (parent && !(parent->flags & kWindowDesktop)) region.Intersect(DesktopBox(*parent));
    at = parent;
  }
  if (w.style & WS_CLIPCHILDREN)
    for (WindowRecord* c = windows.Find(w.firstChild); c && !region.Empty();
         c = windows.Find(c->next))
      if (c->style & WS_VISIBLE) region.Subtract(DesktopBox(*c));
  return region;
}

}  // namespace pm::win
