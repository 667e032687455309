/*
 * Turns the text rows of a pointer into ARGB pels with an invert byte for each, keeps such an
 * image as one flat block in the arena and copies it out again for drawing. Decoding fills an
 * image private to the process; storing and freeing expect the caller to hold the lock, while the
 * two functions that read through the pointer table take it themselves. The block's address
 * travels as a 64-bit integer, where 0 means no image.
 */
#include "input/pointer_image.h"

#include <cstring>

#include "gpi/colors.h"
#include "input/input_root.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/records.h"

namespace pm::input {
namespace {

// An image in the arena: the header, width * height ARGB pels, then one invert byte a pel.
struct StoredImage {
  int32_t width;
  int32_t height;
};

size_t Pels(const StoredImage& s) {
  return size_t(s.width) * size_t(s.height);
}
uint32_t* PixelsOf(StoredImage* s) {
  return reinterpret_cast<uint32_t*>(s + 1);
}
// Found from the width and height in the header, which must be set first: for 32 x 32 the invert
// bytes start 8 + 4096 = 4104 bytes into the block.
uint8_t* InvertOf(StoredImage* s) {
  return reinterpret_cast<uint8_t*>(PixelsOf(s) + Pels(*s));
}

// The ARGB of a character of the text form; false for one that is not in it. Colour indexes
// take PM's default colour table, whose background and neutral entries follow the system
// colours when the image is made.
bool Decode(char c, uint32_t* argb, bool* invert) {
  *invert = false;
  LONG index = -1;
  switch (c) {
    case '.':
      *argb = 0;
      return true;
    case '#':
      *argb = 0xFF000000u;
      return true;
    case 'o':
      *argb = 0xFFFFFFFFu;
      return true;
    case '~':
      *argb = 0;
      *invert = true;
      return true;
    default:
      break;
  }
  // 'C' gives 10 + 2 = 12; a lower-case letter other than 'o' leaves the index at -1 and is
  // refused.
  if (c >= '0' && c <= '9') index = c - '0';
  if (c >= 'A' && c <= 'F') index = 10 + (c - 'A');
  if (index < 0) return false;
  auto rgb = gpi::ColorTable().Resolve(index, gpi::ColorTable::Role::kForeground);
  if (!rgb) return false;
  *argb = 0xFF000000u | *rgb;
  return true;
}

}  // namespace

bool DecodePointerRows(LONG cx, LONG cy, const char* rows, gfx::Image* out) {
  // Checking the sides before multiplying keeps a negative one from becoming a huge size_t and
  // limits an image to 64 x 64 = 4096 pels.
  if (!rows || cx <= 0 || cy <= 0 || cx > kMaxPointerSide || cy > kMaxPointerSide) return false;
  size_t pels = size_t(cx) * size_t(cy);
  // Looking one character past the expected length is enough to tell a text that is too long: for
  // 2 x 2, six characters count as 5, not 4.
  if (strnlen(rows, pels + 1) != pels) return false;
  gfx::Image image;
  image.width = cx;
  image.height = cy;
  image.pixels.resize(pels);
  image.invert.resize(pels);
  for (size_t i = 0; i < pels; ++i) {
    bool invert = false;
    // An unknown character ends the decoding before the result is moved out, so on failure the
    // caller's image is unchanged.
    if (!Decode(rows[i], &image.pixels[i], &invert)) return false;
    image.invert[i] = invert;
  }
  *out = std::move(image);
  return true;
}

bool DecodePointerResource(const EMUPOINTERRES& res, gfx::Image* out) {
  if (res.xHotspot < 0 || res.yHotspot < 0 || res.xHotspot >= res.cx || res.yHotspot >= res.cy)
    return false;
  return DecodePointerRows(res.cx, res.cy, res.pszRows, out);
}

uint64_t StorePointerImage(const gfx::Image& image) {
  PM_ASSERT_LOCKED();
  if (!image.Valid()) return 0;
  size_t pels = image.pixels.size();
  // Five bytes a pel, four of ARGB and one for inverting, in a single allocation that one
  // ArenaFree releases.
  auto* s = static_cast<StoredImage*>(ArenaAlloc(sizeof(StoredImage) + pels * 5));
  if (!s) return 0;
  s->width = image.width;
  s->height = image.height;
  std::memcpy(PixelsOf(s), image.pixels.data(), pels * sizeof(uint32_t));
  // An image may come without invert data; the stored form has it in every case, so readers need
  // no special case.
  if (image.invert.empty())
    std::memset(InvertOf(s), 0, pels);
  else
    std::memcpy(InvertOf(s), image.invert.data(), pels);
  return reinterpret_cast<uintptr_t>(s);
}

void FreePointerImage(uint64_t image) {
  PM_ASSERT_LOCKED();
  if (image) ArenaFree(reinterpret_cast<void*>(uintptr_t(image)));
}

bool PointerImageOf(HPOINTER hptr, gfx::Image* out, POINTL* hotspot) {
  if (!ArenaMapped()) return false;
  ArenaLock lock;
  PointerRecord* r = Input().pointers.table.Find(hptr);
  if (!r || !r->image) return false;
  auto* s = reinterpret_cast<StoredImage*>(uintptr_t(r->image));
  size_t pels = Pels(*s);
  out->width = s->width;
  out->height = s->height;
  // Copied while the lock is held, so the caller can draw from its own image after the lock is
  // released.
  out->pixels.assign(PixelsOf(s), PixelsOf(s) + pels);
  out->invert.assign(InvertOf(s), InvertOf(s) + pels);
  if (hotspot) *hotspot = POINTL{r->xHotspot, r->yHotspot};
  return true;
}

PointerSprite ShownSprite() {
  PointerSprite sprite;
  if (!ArenaMapped()) return sprite;
  ArenaLock lock;
  PointerState& p = Input().pointers;
  HPOINTER current = p.current.load();
  PointerRecord* r = p.table.Find(current);
  if (!r || !r->image || p.hideLevel > 0) return sprite;
  sprite.hptr = current;
  sprite.position = win::Root().pointer;
  sprite.hotspot = POINTL{r->xHotspot, r->yHotspot};
  return sprite;
}

}  // namespace pm::input
