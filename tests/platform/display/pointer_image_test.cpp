// Pointer images: pointers loaded from the resources of this test program and made from rows,
// drawn with WinDrawPointer through the clip of a presentation space; the system pointers'
// images; and the images of a process that ends.
#include <pm/pm.h>
#include <signal.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "input/input_root.h"
#include "input/pointer_image.h"
#include "kernel/lock.h"
#include "platform/gpi/gpi_fixture.h"
#include "platform/input/child_log.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::GpiTest;

// Every kind of pel of the text form, four rows of four, top row first.
constexpr char kAllKinds[] = ".#o~0129FEDCAB.#";
// The numbers are the id, the width and height, and the hotspot, whose y counts from the bottom
// row. Only the first entry is well formed; each of the others breaks one rule.
constexpr EMUPOINTERRES kPointers[] = {
    {7, 4, 4, 1, 2, kAllKinds},
    {8, 2, 1, 0, 0, ".x"},     // a character that is not in the form
    {9, 2, 2, 0, 0, "..."},    // one pel short
    {10, 2, 2, 2, 0, "...."},  // the hotspot outside the image
};
// The 4 is the number of entries in kPointers and has to be changed along with it.
constexpr EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 4, kPointers, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

ERRORID WinError() {
  return ERRORIDERROR(WinGetLastError(0));
}

// What a pel of the text form becomes over `below`, in PM's default colour table.
uint32_t Expected(char c, uint32_t below) {
  // A character missing here makes at() throw, so a new colour in kAllKinds needs an entry.
  static const std::map<char, uint32_t> colours = {
      {'0', 0xFFFFFF}, {'1', 0x0000FF}, {'2', 0xFF0000}, {'9', 0x000080}, {'A', 0x800000},
      {'B', 0x800080}, {'C', 0x008000}, {'D', 0x008080}, {'E', 0x808000}, {'F', 0xCCCCCC}};
  switch (c) {
    case '.':
      return below;
    case '#':
      return 0x000000;
    case 'o':
      return 0xFFFFFF;
    case '~':
      // The complement also sets the bits above the colour, which the mask removes: over 0x00FF00
      // the result is 0xFF00FF.
      return ~below & gfx::kRgbMask;
    default:
      return colours.at(c);
  }
}

class PointerImageTest : public GpiTest {
 protected:
  // Draws `hptr` at (x, y) of a PS whose origin is (100, 200), clipped to `clip`, and checks
  // every pel of the 4 x 4 image against `expect(column, row from the top, pel before)`.
  void DrawAndCheck(HPOINTER hptr, ULONG fs, const gfx::Region& clip,
                    const std::function<uint32_t(int, int, uint32_t)>& expect) {
    // Noise as background tells a pel that was left alone from one that was painted.
    FillNoise(3);
    std::vector<uint32_t> before = Copy();
    // With the origin at (100, 200), drawing at (10, 20) puts the image's lower left pel at (110,
    // 220) of the screen.
    HPS hps = MakePS(POINTL{100, 200}, clip);
    ASSERT_TRUE(WinDrawPointer(hps, 10, 20, hptr, fs)) << LastError();
    WinReleasePS(hps);
    int32_t w = Screen().width;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        // Rows count from the top of the image: row 0 is y 223 and row 3 is y 220.
        int32_t x = 110 + col, y = 223 - row;
        uint32_t old = before[size_t(y) * size_t(w) + size_t(x)];
        // Outside the clip the pel must keep its old value, whatever the image holds there.
        uint32_t want = clip.Contains(x, y) ? expect(col, row, old) : old;
        EXPECT_EQ(Pel(x, y), want) << "column " << col << " row " << row << " flags " << fs;
      }
    // The loop above looks at the 16 pels of the image only. This compares the whole screen; the
    // box excludes its right and top edges, so it covers x 110 to 113 and y 220 to 223.
    gfx::Region changed = Changed(before, Copy());
    EXPECT_TRUE(gfx::Region(changed).Subtract(gfx::Box{110, 220, 114, 224}).Empty())
        << "nothing is drawn outside the image";
  }
};

TEST_F(PointerImageTest, ALoadedPointerDrawsEveryKindOfPelAsTheFlagsSayAndOnlyInTheClip) {
  HPOINTER hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 7);
  ASSERT_NE(hptr, NULLHANDLE) << std::hex << WinError();
  // The text form is one string without row breaks. Row 2, column 1 is index 9, an 'E', which is
  // 0x808000.
  auto plain = [](int col, int row, uint32_t old) {
    return Expected(kAllKinds[row * 4 + col], old);
  };
  DrawAndCheck(hptr, DP_NORMAL, gfx::Region(gfx::Box{0, 0, 1024, 768}), plain);
  // The clip leaves out the image's left column and its top row.
  DrawAndCheck(hptr, DP_NORMAL, gfx::Region(gfx::Box{111, 0, 1024, 223}), plain);
  // Halftoning keeps the pels whose screen x and y add up to an even number. The top left pel, 110
  // + 223 = 333, is left out and its right neighbour, 334, is drawn.
  DrawAndCheck(hptr, DP_HALFTONED, gfx::Region(gfx::Box{0, 0, 1024, 768}),
               [&](int col, int row, uint32_t old) {
                 bool drawn = ((110 + col) + (223 - row)) % 2 == 0;
                 return drawn ? plain(col, row, old) : old;
               });
  // Inverting complements the colours the image paints, so '#' comes out white. Pels that are
  // transparent or invert the screen act as in a normal draw.
  DrawAndCheck(hptr, DP_INVERTED, gfx::Region(gfx::Box{0, 0, 1024, 768}),
               [&](int col, int row, uint32_t old) {
                 char c = kAllKinds[row * 4 + col];
                 uint32_t p = plain(col, row, old);
                 return c == '.' || c == '~' ? p : ~p & gfx::kRgbMask;
               });

  POINTL hotspot{};
  gfx::Image image;
  ASSERT_TRUE(input::PointerImageOf(hptr, &image, &hotspot));
  EXPECT_EQ(hotspot.x, 1);
  EXPECT_EQ(hotspot.y, 2);
  // The pointer is the current one when it is destroyed, and the desktop must not go on naming it.
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, hptr));
  EXPECT_TRUE(WinDestroyPointer(hptr));
  EXPECT_NE(WinQueryPointer(HWND_DESKTOP), hptr);
}

TEST_F(PointerImageTest, BadResourcesRowsAndArgumentsFailWithTheirErrors) {
  struct Load {
    HWND desktop;
    ULONG id;
    ERRORID error;
  };
  // An id that is not in the table is told apart from an entry that is there but malformed. The
  // last case uses the good id 7, so only the desktop handle can be at fault.
  for (const Load& c : {Load{HWND_DESKTOP, 999, PMERR_RESOURCE_NOT_FOUND},
                        Load{HWND_DESKTOP, 8, PMERR_INVALID_RESOURCE_FORMAT},
                        Load{HWND_DESKTOP, 9, PMERR_INVALID_RESOURCE_FORMAT},
                        Load{HWND_DESKTOP, 10, PMERR_INVALID_RESOURCE_FORMAT},
                        Load{HWND(0x1234), 7, PMERR_INVALID_HWND}}) {
    EXPECT_EQ(WinLoadPointer(c.desktop, NULLHANDLE, c.id), NULLHANDLE) << c.id;
    EXPECT_EQ(WinError(), c.error) << c.id;
  }
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, HMODULE(0x3456), 7), NULLHANDLE);
  EXPECT_EQ(WinError(), ULONG(PMERR_RESOURCE_NOT_FOUND)) << "a module that is not loaded";

  struct Rows {
    LONG cx, cy, xHot, yHot;
    const char* rows;
  };
  // The string has the right length for 65 by 65 pels, which leaves the size as the only reason to
  // refuse it.
  std::string big(65 * 65, '.');
  // In order: no width, no rows, a pel too few, a pel too many, an unknown character, a hotspot
  // left of the image, one above it (y 1 in an image of height 1), and an image too large.
  for (const Rows& c : {Rows{0, 1, 0, 0, ""}, Rows{2, 1, 0, 0, nullptr}, Rows{2, 1, 0, 0, "."},
                        Rows{2, 1, 0, 0, "..."}, Rows{2, 1, 0, 0, ".?"}, Rows{2, 1, -1, 0, ".."},
                        Rows{2, 1, 0, 1, ".."}, Rows{65, 65, 0, 0, big.c_str()}}) {
    EXPECT_EQ(EmuCreatePointerFromRows(HWND_DESKTOP, c.cx, c.cy, c.xHot, c.yHot, c.rows),
              NULLHANDLE)
        << c.cx << "x" << c.cy << " " << (c.rows ? c.rows : "(null)");
    EXPECT_EQ(WinError(), ULONG(PMERR_INVALID_PARAMETERS));
  }

  HPOINTER hptr = EmuCreatePointerFromRows(HWND_DESKTOP, 2, 1, 1, 0, "#o");
  ASSERT_NE(hptr, NULLHANDLE);
  HPS hps = MakePS(RECTL{0, 0, 100, 100});
  // Each failing call up to the destroy spoils one argument and keeps the others valid, so the
  // error code belongs to that argument.
  EXPECT_FALSE(WinDrawPointer(hps, 0, 0, hptr, 0x4));
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
  EXPECT_FALSE(WinDrawPointer(hps, 1 << 28, 0, hptr, DP_NORMAL));
  EXPECT_EQ(LastError(), PMERR_INV_COORDINATE);
  EXPECT_FALSE(WinDrawPointer(hps + 1, 0, 0, hptr, DP_NORMAL));
  EXPECT_EQ(LastError(), PMERR_INV_HPS);
  EXPECT_FALSE(WinDrawPointer(hps, 0, 0, hptr + 1, DP_NORMAL));
  EXPECT_EQ(LastError(), PMERR_INVALID_HPTR);
  EXPECT_TRUE(WinDestroyPointer(hptr));
  // The same handle that was accepted as valid a moment ago must now be refused.
  EXPECT_FALSE(WinDrawPointer(hps, 0, 0, hptr, DP_NORMAL)) << "a destroyed pointer";
  EXPECT_EQ(LastError(), PMERR_INVALID_HPTR);
  WinReleasePS(hps);
}

TEST_F(PointerImageTest, EverySystemPointerHasAnImageOfItsOwnAndCopiesShareIt) {
  // Holds the pels of each pointer seen so far; insert reports false when two pointers have the
  // same picture.
  std::set<std::vector<uint32_t>> seen;
  for (LONG id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_SIZE, SPTR_MOVE, SPTR_SIZENWSE,
                  SPTR_SIZENESW, SPTR_SIZEWE, SPTR_SIZENS, SPTR_APPICON, SPTR_ICONINFORMATION,
                  SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_ILLEGAL, SPTR_FILE,
                  SPTR_FOLDER, SPTR_MULTFILE, SPTR_PROGRAM}) {
    HPOINTER system = WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
    gfx::Image image;
    POINTL hotspot{};
    ASSERT_TRUE(input::PointerImageOf(system, &image, &hotspot)) << id;
    EXPECT_EQ(image.width, 32) << id;
    EXPECT_EQ(image.height, 32) << id;
    EXPECT_TRUE(hotspot.x >= 0 && hotspot.x < 32 && hotspot.y >= 0 && hotspot.y < 32) << id;
    // Pels that invert count as such, so that the I-beam differs from a black one.
    std::vector<uint32_t> pels = image.pixels;
    // Works on a copy, because image.pixels itself is compared with the copied pointer's pels
    // below.
    for (size_t i = 0; i < pels.size(); ++i)
      if (image.invert[i]) pels[i] = 0x01000000;
    EXPECT_TRUE(seen.insert(pels).second) << "pointer " << id << " looks like another one";

    HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, id, TRUE);
    gfx::Image copied;
    POINTL copiedHotspot{};
    ASSERT_TRUE(input::PointerImageOf(copy, &copied, &copiedHotspot)) << id;
    EXPECT_EQ(copied.pixels, image.pixels) << id;
    EXPECT_EQ(copiedHotspot.x, hotspot.x);
    EXPECT_EQ(copiedHotspot.y, hotspot.y);
    EXPECT_TRUE(WinDestroyPointer(copy));
    // Destroying the copy must leave the image in place for the system pointer.
    EXPECT_TRUE(input::PointerImageOf(system, &image)) << "the copy took the system's image";
  }
  // The arrow points with its tip: no pel of it lies above or left of the hotspot.
  gfx::Image arrow;
  POINTL tip{};
  ASSERT_TRUE(
      input::PointerImageOf(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), &arrow, &tip));
  // Image rows run from the top and the hotspot's y from the bottom, so y 31 is row 0. A top byte
  // other than zero marks a pel that is painted, so the tip itself has to be part of the arrow.
  EXPECT_NE(arrow.pixels[size_t(31 - tip.y) * 32 + size_t(tip.x)] >> 24, 0u);
  for (LONG y = 0; y < 32; ++y)
    for (LONG x = 0; x < 32; ++x)
      if (arrow.pixels[size_t(31 - y) * 32 + size_t(x)] >> 24) {
        EXPECT_TRUE(x >= tip.x && y <= tip.y) << x << "," << y;
      }
}

TEST_F(PointerImageTest, ThePointersOfAProcessThatEndsAreFreedWithTheirImages) {
  test::ChildLog* log = test::CreateChildLog("display-pointer");
  ASSERT_NE(log, nullptr);
  // The second argument is the name the log was created under.
  pid_t child = SpawnChild({"display_pointer", "display-pointer"});
  // The child's handle may be read from the log only after the child has reported ready.
  ASSERT_TRUE(test::WaitUntil([&] { return log->ready.load() != 0; }));
  HPOINTER hptr = log->value;
  ASSERT_EQ(WinQueryPointer(HWND_DESKTOP), hptr);
  gfx::Image image;
  ASSERT_TRUE(input::PointerImageOf(hptr, &image));
  EXPECT_EQ(image.pixels[0], 0xFF000000u) << "the child's own image";
  void* stored = nullptr;
  {
    // The table and the heap are read under the arena lock. The address is taken now, since the
    // pointer's entry cannot be looked up any more once the child's pointers are freed.
    ArenaLock lock;
    stored = reinterpret_cast<void*>(uintptr_t(input::Input().pointers.table.Find(hptr)->image));
    ASSERT_TRUE(HeapIsBlock(Header().heap, stored));
  }
  // SIGKILL gives the child no chance to destroy its pointer, so the freeing has to happen without
  // its help.
  kill(child, SIGKILL);
  WaitChildExit(child);
  // The cleanup need not be done when the child has exited, hence the wait. Afterwards the desktop
  // must be back at the arrow.
  EXPECT_TRUE(test::WaitUntil([&] { return !input::PointerImageOf(hptr, &image); }));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  ArenaLock lock;
  // An unknown handle alone would not show that the memory was given back; this checks the image's
  // block itself.
  EXPECT_FALSE(HeapIsBlock(Header().heap, stored));
}

}  // namespace
}  // namespace pm
