// Pointer 101, the browse pointer that shows while the program looks for a window, and pointer
// 104, the program's icon.
#include <iterator>

#include "resource_ids.h"

namespace zoravent {
namespace {

// A cross-hair round a hollow square; its hotspot is the dot in the middle.
const char kBrowseRows[] =
    "..............ooo..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "........ooooooo#ooooooo........."
    "........o#############o........."
    "........o#ooooo#ooooo#o........."
    "........o#o...o#o...o#o........."
    "........o#o.........o#o........."
    "........o#o.........o#o........."
    "ooooooooo#oo.......oo#ooooooooo."
    "o###########...#...###########o."
    "ooooooooo#oo.......oo#ooooooooo."
    "........o#o.........o#o........."
    "........o#o.........o#o........."
    "........o#o...o#o...o#o........."
    "........o#ooooo#ooooo#o........."
    "........o#############o........."
    "........ooooooo#ooooooo........."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............ooo..............."
    "................................";

// A window with a magnifying glass over it.
const char kIconRows[] =
    "................................"
    "................................"
    ".##########################....."
    ".#9999999999999999999FFFF9#....."
    ".#9999999999999999999FFFF9#....."
    ".#9999999999999999999FFFF9#....."
    ".#999999999999999999999999#....."
    ".##########################....."
    ".#oooooooooooooooooooooooo#....."
    ".#oooooooooooooooooooooooo#....."
    ".#oo88888888888ooooooooooo#....."
    ".#oooooooooooooooooooooooo#....."
    ".#oooooooooooooo#####ooooo#....."
    ".#oo88888888888#######oooo#....."
    ".#oooooooooooo##55555##ooo#....."
    ".#ooooooooooo##5555555##oo#....."
    ".#oo8888888oo##5555555##oo#....."
    ".#ooooooooooo##5555555##oo#....."
    ".#ooooooooooo##5555555##oo#....."
    ".#ooooooooooo##5555555##oo#....."
    ".#oooooooooooo##55555##ooo#....."
    ".#ooooooooooooo#######E#oo#....."
    ".#oooooooooooooo#####o#E#o#....."
    ".#ooooooooooooooooooooo#E##....."
    ".#oooooooooooooooooooooo#E#....."
    ".#########################E#...."
    "..........................#E#..."
    "...........................#E#.."
    "............................#E#."
    "................................"
    "................................"
    "................................";

// Side of both square images. The row strings join into one literal with no separator, top row
// first, so the point in column c of row r, both from 0, is character r * 32 + c.
constexpr LONG kSize = 32;
// 32 * 32 gives 1024 characters, and the literal's closing zero makes 1025. A character lost or
// added in one row would shift every point after it, and this stops the build. It checks the total
// alone: a row one short and another one long still pass, so keep each row at 32 when editing.
static_assert(sizeof kBrowseRows == kSize * kSize + 1 && sizeof kIconRows == kSize * kSize + 1);

// The hotspot is given as x from the left and y from the bottom. The middle dot of the cross-hair
// is in column 15 of row 15 counted from the top, and 31 - 15 gives the 16. The drawing covers 31
// columns and 31 rows, an odd number, so that it has a middle point; the last row and column stay
// empty. If the drawing moves, these two numbers must move with it.
const EMUPOINTERRES kPointers[] = {
    {kPtrBrowse, kSize, kSize, 15, 16, kBrowseRows},
    {kPtrIcon, kSize, kSize, 0, 0, kIconRows},
};
// Pointers are the third pair of count and table, after dialogs and menus. The block holds just
// addresses, so the tables and images it leads to have static lifetime.
const EMURESOURCES kPointerResources = {sizeof(EMURESOURCES),
                                        0,
                                        nullptr,
                                        0,
                                        nullptr,
                                        ULONG(std::size(kPointers)),
                                        kPointers,
                                        0,
                                        nullptr,
                                        0,
                                        nullptr};
EMU_MODULE_RESOURCES(kPointerResources)

}  // namespace
}  // namespace zoravent
