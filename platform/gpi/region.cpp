/*
 * Wraps a pixman region record in a value type that owns its memory and offers set operations on
 * rectangles. The record lives in storage_ and is reached through P(); the constructors initialise
 * it and the destructor releases it. Set operations that can run out of memory pass their result
 * to Check, which throws, while the copy constructor cleans up and throws by itself. Empty boxes
 * are caught before they reach pixman, whose calls take unsigned widths and heights.
 */
#include "gpi/region.h"

#include <pixman.h>

#include <algorithm>
#include <new>

namespace pm::gfx {
namespace {

// storage_ in the header has this size and alignment; change both places together.
static_assert(sizeof(pixman_region32_t) <= 24 && alignof(pixman_region32_t) <= 8,
              "Region's storage no longer fits pixman's region record");

pixman_region32_t* P(Region& r) {
  return r.Native();
}
// Strips const to suit pixman's parameters; use the result only as a source operand or in a query.
pixman_region32_t* P(const Region& r) {
  return const_cast<pixman_region32_t*>(r.Native());
}

// pixman reports an allocation failure by its result; the C API turns the exception into
// PMERR_INSUFFICIENT_MEMORY.
void Check(pixman_bool_t ok) {
  if (!ok) throw std::bad_alloc();
}

pixman_bool_t WithBox(pixman_bool_t (*op)(pixman_region32_t*, const pixman_region32_t*, int, int,
                                          unsigned, unsigned),
                      Region& r, const Box& b) {
  // The sizes are unsigned, so the box must not be empty: x1 = 5 and x2 = 3 would give a width of
  // 4294967294.
  return op(P(r), P(r), b.x1, b.y1, unsigned(b.x2 - b.x1), unsigned(b.y2 - b.y1));
}

}  // namespace

Box Intersection(const Box& a, const Box& b) {
  Box r{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
  // Boxes that miss each other give inverted edges, such as x1 = 20 and x2 = 10; these become
  // Box{}, so that all empty results compare equal.
  return r.Empty() ? Box{} : r;
}

Region::Region() {
  pixman_region32_init(P(*this));
}

Region::Region(const Box& box) {
  if (box.Empty())
    pixman_region32_init(P(*this));
  else
    pixman_region32_init_rect(P(*this), box.x1, box.y1, unsigned(box.x2 - box.x1),
                              unsigned(box.y2 - box.y1));
}

Region::Region(const Region& other) {
  pixman_region32_init(P(*this));
  if (!pixman_region32_copy(P(*this), P(other))) {
    // The destructor does not run when a constructor throws, so the record is released here.
    pixman_region32_fini(P(*this));
    throw std::bad_alloc();
  }
}

Region::Region(Region&& other) noexcept {
  // A pixman region is a plain record owning at most one data block: moving it copies the
  // record and leaves the source empty.
  *P(*this) = *P(other);
  pixman_region32_init(P(other));
}

Region& Region::operator=(const Region& other) {
  if (this != &other) Check(pixman_region32_copy(P(*this), P(other)));
  return *this;
}

Region& Region::operator=(Region&& other) noexcept {
  if (this != &other) {
    pixman_region32_fini(P(*this));
    *P(*this) = *P(other);
    // Without this both objects would own the same data block and free it twice.
    pixman_region32_init(P(other));
  }
  return *this;
}

Region::~Region() {
  pixman_region32_fini(P(*this));
}

bool Region::Empty() const {
  return !pixman_region32_not_empty(P(*this));
}

Box Region::Extents() const {
  if (Empty()) return {};
  const pixman_box32_t* e = pixman_region32_extents(P(*this));
  return {e->x1, e->y1, e->x2, e->y2};
}

bool Region::Contains(int32_t x, int32_t y) const {
  return pixman_region32_contains_point(P(*this), x, y, nullptr);
}

bool Region::ContainsBox(const Box& box) const {
  if (box.Empty()) return true;
  pixman_box32_t b{box.x1, box.y1, box.x2, box.y2};
  // A partly covered box gives a different nonzero result, so the explicit comparison is needed.
  return pixman_region32_contains_rectangle(P(*this), &b) == PIXMAN_REGION_IN;
}

std::vector<Box> Region::Boxes() const {
  int n = 0;
  // The array belongs to the region and may not outlive its next change, hence the copy.
  const pixman_box32_t* boxes = pixman_region32_rectangles(P(*this), &n);
  std::vector<Box> out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return out;
}

size_t Region::BoxCount() const {
  return size_t(pixman_region32_n_rects(P(*this)));
}

Region& Region::Union(const Region& other) {
  Check(pixman_region32_union(P(*this), P(*this), P(other)));
  return *this;
}

Region& Region::Union(const Box& box) {
  if (!box.Empty()) Check(WithBox(pixman_region32_union_rect, *this, box));
  return *this;
}

Region& Region::Intersect(const Region& other) {
  Check(pixman_region32_intersect(P(*this), P(*this), P(other)));
  return *this;
}

Region& Region::Intersect(const Box& box) {
  if (box.Empty())
    Clear();
  else
    Check(WithBox(pixman_region32_intersect_rect, *this, box));
  return *this;
}

Region& Region::Subtract(const Region& other) {
  Check(pixman_region32_subtract(P(*this), P(*this), P(other)));
  return *this;
}

Region& Region::Subtract(const Box& box) {
  return Subtract(Region(box));
}

Region& Region::Translate(int32_t dx, int32_t dy) {
  pixman_region32_translate(P(*this), dx, dy);
  return *this;
}

void Region::Clear() {
  pixman_region32_clear(P(*this));
}

bool Region::operator==(const Region& other) const {
  return pixman_region32_equal(P(*this), P(other));
}

}  // namespace pm::gfx
