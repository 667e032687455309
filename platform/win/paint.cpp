#include "win/paint.h"

#include <algorithm>

#include "kernel/lock.h"
#include "win/core.h"
#include "win/tree.h"

namespace pm::win {
namespace {

bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return false;
  *out = r;
  return true;
}

bool Contains(const RECTL& outer, const RECTL& inner) {
  return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight &&
         inner.yBottom >= outer.yBottom && inner.yTop <= outer.yTop;
}

void SetNeedsPaint(WindowRecord& w, bool needs) {
  QueueRecord* q = FindQueue(w.queue);
  bool had = w.flags & kWindowNeedsPaint;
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

}  // namespace

void InvalidateWindow(WindowRecord& w, const RECTL* rect, bool children) {
  PM_ASSERT_LOCKED();
  RECTL bounds{0, 0, w.cx, w.cy};
  RECTL r;
  if (!Intersect(rect ? *rect : bounds, bounds, &r)) return;
  if (!(w.flags & kWindowObject) && Showing(w)) {
    RectList& u = w.update;
    bool covered = false;
    for (uint32_t i = 0; i < u.count && !covered; ++i) covered = Contains(u.rects[i], r);
    if (!covered) {
      if (u.count < kUpdateRects) {
        u.rects[u.count++] = r;
      } else {
        // Past the capacity, one bounding box stands for the whole region.
        RECTL box = u.rects[0];
        for (uint32_t i = 1; i < u.count; ++i) {
          box.xLeft = std::min(box.xLeft, u.rects[i].xLeft);
          box.yBottom = std::min(box.yBottom, u.rects[i].yBottom);
          box.xRight = std::max(box.xRight, u.rects[i].xRight);
          box.yTop = std::max(box.yTop, u.rects[i].yTop);
        }
        box = RECTL{std::min(box.xLeft, r.xLeft), std::min(box.yBottom, r.yBottom),
                    std::max(box.xRight, r.xRight), std::max(box.yTop, r.yTop)};
        u.count = 1;
        u.rects[0] = box;
      }
    }
    SetNeedsPaint(w, true);
  }
  if (!children) return;
  auto& windows = Root().windows;
  for (HWND c = w.firstChild; c;) {
    WindowRecord* child = windows.Find(c);
    if (!child) break;
    RECTL inChild{r.xLeft - child->x, r.yBottom - child->y, r.xRight - child->x, r.yTop - child->y};
    InvalidateWindow(*child, &inChild, true);
    c = child->next;
  }
}

void ValidateWindow(WindowRecord& w, const RECTL* rect) {
  PM_ASSERT_LOCKED();
  RectList& u = w.update;
  if (!rect) {
    u.count = 0;
  } else {
    // Rectangles that the validated one covers go; partial overlaps stay whole (a rectangle list
    // cannot express the remainder), which only ever repaints a little more.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < u.count; ++i)
      if (!Contains(*rect, u.rects[i])) u.rects[kept++] = u.rects[i];
    u.count = kept;
  }
  if (u.count == 0) SetNeedsPaint(w, false);
}

bool UpdateBounds(const WindowRecord& w, RECTL* bounds) {
  PM_ASSERT_LOCKED();
  const RectList& u = w.update;
  if (!u.count) return false;
  RECTL box = u.rects[0];
  for (uint32_t i = 1; i < u.count; ++i) {
    box.xLeft = std::min(box.xLeft, u.rects[i].xLeft);
    box.yBottom = std::min(box.yBottom, u.rects[i].yBottom);
    box.xRight = std::max(box.xRight, u.rects[i].xRight);
    box.yTop = std::max(box.yTop, u.rects[i].yTop);
  }
  *bounds = box;
  return true;
}

void ExposeArea(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  WindowRecord* parent = windows.Find(w.parent);
  if (!parent) return;
  RECTL inParent{w.x, w.y, w.x + w.cx, w.y + w.cy};
  InvalidateWindow(*parent, &inParent, false);
  for (HWND s = w.next; s;) {
    WindowRecord* sib = windows.Find(s);
    if (!sib) break;
    RECTL inSib{inParent.xLeft - sib->x, inParent.yBottom - sib->y, inParent.xRight - sib->x,
                inParent.yTop - sib->y};
    InvalidateWindow(*sib, &inSib, true);
    s = sib->next;
  }
}

}  // namespace pm::win
