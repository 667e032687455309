/*
 * Prepares the screen for graphics tests and reads results back from the framebuffer. SetUp must
 * succeed first, since the helpers work on the surface Screen returns. A typical test paints a
 * known background, draws, and then asks Ink for the bounds of what was drawn, or takes a Copy
 * before and after and passes both to Changed.
 */
#include "gpi_fixture.h"

#include <algorithm>

#include "gpi/error.h"

// fontconfig 2.14 loses a few bytes while it parses the host's configuration, the first time
// a face is looked up; nothing of ours can free them, so the leak check is told to ignore them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace pm::test {

void GpiTest::SetUp() {
  DesktopTest::SetUp();
  ASSERT_TRUE(Screen().Valid()) << "the desktop has no framebuffer";
  // Drops an error left by the desktop's start, so that it is not taken for one of the test's own.
  gpi::TakeLastError();
}

HPS GpiTest::MakePS(POINTL origin, const gfx::Region& clip, gpi::RegionTarget** target) {
  auto t = std::make_unique<gpi::RegionTarget>(origin, clip);
  // The raw pointer must be taken before the move empties t. The presentation space receives the
  // ownership, so the caller must not delete the target.
  if (target) *target = t.get();
  HPS hps = gpi::CreatePS(std::move(t));
  EXPECT_NE(hps, NULLHANDLE);
  return hps;
}

std::vector<uint32_t> GpiTest::Copy() const {
  gfx::Surface s = Screen();
  std::vector<uint32_t> out;
  out.reserve(size_t(s.width) * size_t(s.height));
  for (int32_t y = 0; y < s.height; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.width);
  return out;
}

void GpiTest::FillNoise(uint32_t seed) {
  gfx::Surface s = Screen();
  // The + 1 turns seed 0 into state 1; a state of zero would stay zero through the shifts and give
  // a black screen. Equal seeds give equal pictures.
  uint32_t v = seed * 2654435761u + 1;
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) {
      v ^= v << 13;
      v ^= v >> 17;
      v ^= v << 5;
      s.At(x, y) = v & gfx::kRgbMask;
    }
}

void GpiTest::Fill(uint32_t rgb) {
  gfx::Surface s = Screen();
  for (int32_t y = 0; y < s.height; ++y) std::fill(s.Row(y), s.Row(y) + s.width, rgb);
}

gfx::Region GpiTest::Changed(const std::vector<uint32_t>& before,
                             const std::vector<uint32_t>& after) const {
  gfx::Surface s = Screen();
  gfx::Region changed;
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) {
      // Both copies must come from Copy at the present screen size, as the index relies on its
      // gapless rows.
      size_t i = size_t(y) * size_t(s.width) + size_t(x);
      if (before[i] != after[i]) changed.Union(gfx::Box{x, y, x + 1, y + 1});
    }
  return changed;
}

gfx::Box GpiTest::Ink(const gfx::Box& area, uint32_t background) const {
  // Starting inside out lets the first pel found set all four edges: a single pel at (10,20) gives
  // {10, 20, 11, 21}.
  gfx::Box ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  bool any = false;
  for (int32_t y = area.y1; y < area.y2; ++y)
    for (int32_t x = area.x1; x < area.x2; ++x)
      if (Pel(x, y) != background) {
        any = true;
        ink = {std::min(ink.x1, x), std::min(ink.y1, y), std::max(ink.x2, x + 1),
               std::max(ink.y2, y + 1)};
      }
  return any ? ink : gfx::Box{};
}

USHORT GpiTest::LastError() {
  return ERRORIDERROR(gpi::TakeLastError());
}

}  // namespace pm::test
