// The images of pointers: decoding the text form of pointer resources (EMUPOINTERRES), keeping
// images in the arena where every process and the display frontends can read them, and what a
// frontend needs to draw the pointer shown. Not for drawing: gfx::DrawImage does that.
#pragma once

#include <pm/pmres.h>
#include <pm/pmwin.h>

#include <cstdint>

#include "gpi/image.h"

namespace pm::input {

// Pointers and icons are 32 x 32 in PM; a little more is allowed for larger icons.
inline constexpr LONG kMaxPointerSide = 64;

// Decodes cy rows of cx characters, top row first: '.' transparent, '#' black, 'o' white, '~'
// inverts the screen, '0'-'9' and 'A'-'F' the colours of PM's default colour table. False for a
// size out of range, a text of the wrong length or an unknown character.
bool DecodePointerRows(LONG cx, LONG cy, const char* rows, gfx::Image* out);

// The same for a resource, which must also have its hotspot inside the image.
bool DecodePointerResource(const EMUPOINTERRES& res, gfx::Image* out);

// The system pointer SPTR_ `id` as this system draws it; nullptr for an id without one.
const EMUPOINTERRES* SystemPointerShape(LONG id);

// Copies an image into the arena; the result goes into PointerRecord::image, 0 when the arena
// is full. Lock held.
uint64_t StorePointerImage(const gfx::Image& image);
// Frees an image stored above (0 does nothing). Lock held.
void FreePointerImage(uint64_t image);

// Copies the image of a pointer out of the arena; false for a handle that is no pointer or has
// no image. Takes the lock.
bool PointerImageOf(HPOINTER hptr, gfx::Image* out, POINTL* hotspot = nullptr);

// The pointer a frontend should draw now.
struct PointerSprite {
  HPOINTER hptr = 0;  // 0 when no pointer shows (none set, or hidden)
  POINTL position{};  // where the hotspot is, in desktop coordinates
  POINTL hotspot{};   // from the image's lower-left pel
};
// Takes the lock.
PointerSprite ShownSprite();

}  // namespace pm::input
