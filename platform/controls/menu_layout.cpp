/*
 * Measures a menu's items and gives each a rectangle in window coordinates, where y grows upwards,
 * so rows and columns start at the top and subtract. EnsureLayout drives this: Measure fills in
 * the sizes, then one of three placing functions, picked by the menu's style, turns them into
 * rectangles. The menu's version, and for placing also the window's size, decide whether the work
 * is repeated. Measuring can run the owner's code, so the menu may be destroyed when it returns.
 * Bars get their rows from the same helpers for placing and for reporting a height.
 */
#include "controls/menu_layout.h"

#include <algorithm>

#include "controls/control_base.h"
#include "controls/menu_owner.h"
#include "gpi/font_request.h"
#include "gpi/ps.h"
#include "input/pointer_image.h"

namespace pm::controls {
namespace {

// Empty text and a failed query both count as zero width, which leaves the item its padding alone.
LONG TextWidth(HPS hps, const std::string& text) {
  if (text.empty()) return 0;
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, LONG(text.size()), text.data(), TXTBOX_COUNT, box)) return 0;
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

SIZEL ImageSize(ULONG_PTR handle) {
  gfx::Image image;
  // Without a handle or an image the size is empty, so a bitmap item shrinks to its padding, 12 by
  // 4 pels.
  if (!handle || !input::PointerImageOf(HPOINTER(handle), &image)) return SIZEL{0, 0};
  return SIZEL{image.width, image.height};
}

// What the owner says an owner-drawn item needs: the rectangle it filled in, else the answer
// (height in the low word, width in the high word).
SIZEL MeasureOwnerDrawn(const MenuPtr& menu, const MenuItem& item, LONG textHeight) {
  OWNERITEM oi{};
  oi.hwnd = menu->hwnd;
  oi.fsAttribute = oi.fsAttributeOld = item.attr;
  oi.idItem = item.id;
  oi.hItem = item.handle;
  MRESULT answer = SendOwnerItem(menu->hwnd, WM_MEASUREITEM, &oi);
  SIZEL size{oi.rclItem.xRight - oi.rclItem.xLeft, oi.rclItem.yTop - oi.rclItem.yBottom};
  // One positive side is enough to keep the rectangle; the answer is used only when both are
  // missing.
  if (size.cx <= 0 && size.cy <= 0) size = SIZEL{SHORT2FROMMR(answer), SHORT1FROMMR(answer)};
  // A missing height becomes that of a pull-down text item: 20 when the text is 16 high.
  if (size.cy <= 0) size.cy = textHeight + 2 * kItemPadY;
  size.cx = std::max<LONG>(size.cx, 0);
  return size;
}

// Measures every item; owner-drawn ones through WM_MEASUREITEM, which may change the menu, so
// the measuring starts again (a few times at most) when it did.
void Measure(const MenuPtr& menu) {
  // When the owner changes the menu on every try, measuredVersion stays behind and the next call
  // measures afresh.
  for (int attempt = 0; attempt < 3 && menu->measuredVersion != menu->version; ++attempt) {
    uint32_t version = menu->version;
    HPS hps = WinGetPS(menu->hwnd);
    if (!hps) return;
    ApplyMenuFont(hps, menu->hwnd);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    menu->textHeight = fm.lMaxAscender + fm.lMaxDescender;
    std::vector<size_t> ownerDrawn;
    for (size_t i = 0; i < menu->items.size(); ++i) {
      MenuItem& item = menu->items[i];
      // Cleared for every kind of item, because PullDownColumns takes the widest cxLeft and
      // cxRight whatever the item's style.
      item.cxLeft = item.cxRight = 0;
      if (item.style & MIS_SEPARATOR) {
        item.size = menu->Horizontal() ? SIZEL{kBarSeparator, 0} : SIZEL{0, kSeparatorHeight};
      } else if (item.style & MIS_OWNERDRAW) {
        // Put off until the PS is released: the owner's code may change menu->items, and this loop
        // holds a reference into it.
        ownerDrawn.push_back(i);
      } else if (item.style & MIS_BITMAP) {
        SIZEL image = ImageSize(item.handle);
        item.size = SIZEL{image.cx + 2 * kBarPadX, image.cy + 2 * kItemPadY};
      } else {
        size_t tab = item.text.find('\t');
        item.cxLeft = TextWidth(hps, ShownText(item.text));
        if (tab != std::string::npos) item.cxRight = TextWidth(hps, item.text.substr(tab + 1));
        // In a pull-down the text width stays out of size.cx. PullDownColumns builds the column
        // from cxLeft and cxRight, so the accelerator texts can line up.
        item.size = menu->Horizontal()
                        ? SIZEL{item.cxLeft + 2 * kBarPadX, menu->textHeight + 2 * kBarPadY}
                        : SIZEL{0, menu->textHeight + 2 * kItemPadY};
      }
    }
    WinReleasePS(hps);
    for (size_t i : ownerDrawn) {
      // The collected indexes fit only the version they were taken from, so a change ends this
      // pass.
      if (menu->destroyed || menu->version != version) break;
      // A copy, since the owner may insert or delete items during the message and move the
      // vector's storage.
      MenuItem copy = menu->items[i];
      SIZEL size = MeasureOwnerDrawn(menu, copy, menu->textHeight);
      if (menu->destroyed || menu->version != version) break;
      menu->items[i].size = size;
    }
    // After a change the sizes belong to a mixture of old and new items, so the version is not
    // marked and the loop goes round again.
    if (menu->version == version) menu->measuredVersion = version;
  }
}

// The rows of an action bar at a width: the index of the first item of each row.
std::vector<size_t> BarRows(const Menu& menu, LONG cx) {
  // Row 0 exists even without items, so an empty bar still has the height of one row.
  std::vector<size_t> starts{0};
  // A bar without width yet (not placed by its frame) is one row.
  if (cx <= 0) cx = LONG(0x7fffffff);
  LONG x = 0;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    LONG w = item.size.cx + ((item.style & MIS_BUTTONSEPARATOR) ? kBarSeparator : 0);
    bool breakHere = (item.style & (MIS_BREAK | MIS_BREAKSEPARATOR)) || (x + w > cx);
    // A row breaks only when something is on it, so an item wider than the bar gets a row of its
    // own and no row is empty. Widths 50, 40 and 30 in a bar of 100: 50 + 40 fits, 90 + 30 does
    // not, so the rows start at 0 and 2.
    if (i > 0 && x > 0 && breakHere) {
      starts.push_back(i);
      x = 0;
    }
    x += w;
  }
  return starts;
}

std::vector<LONG> RowHeights(const Menu& menu, const std::vector<size_t>& starts) {
  // No row is lower than this; one taller item raises its whole row.
  LONG minimum =
      std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), menu.textHeight + 2 * kBarPadY);
  std::vector<LONG> heights;
  for (size_t r = 0; r < starts.size(); ++r) {
    size_t end = r + 1 < starts.size() ? starts[r + 1] : menu.items.size();
    LONG h = minimum;
    for (size_t i = starts[r]; i < end; ++i) h = std::max(h, menu.items[i].size.cy);
    heights.push_back(h);
  }
  return heights;
}

void PlaceBar(Menu& menu, LONG cx, LONG cy) {
  std::vector<size_t> starts = BarRows(menu, cx);
  std::vector<LONG> heights = RowHeights(menu, starts);
  LONG top = cy;
  for (size_t r = 0; r < starts.size(); ++r) {
    size_t end = r + 1 < starts.size() ? starts[r + 1] : menu.items.size();
    LONG x = 0;
    for (size_t i = starts[r]; i < end; ++i) {
      MenuItem& item = menu.items[i];
      // The gap stands before the item, also at the start of a row. BarRows counts it the same
      // way; if the two differed, a row could run past the bar's edge.
      if (item.style & MIS_BUTTONSEPARATOR) x += kBarSeparator;
      // Items take the row's full height rather than their own, so a low item leaves no dead strip
      // for ItemAt.
      item.rect = RECTL{x, top - heights[r], x + item.size.cx, top};
      x += item.size.cx;
    }
    top -= heights[r];
  }
}

// Title buttons are squares as high as the window, unless their owner measured another width.
void PlaceButtons(Menu& menu, LONG cy) {
  LONG x = 0;
  for (MenuItem& item : menu.items) {
    LONG cx = (item.style & MIS_OWNERDRAW) && item.size.cx > 0 ? item.size.cx : cy;
    item.rect = RECTL{x, 0, x + cx, cy};
    x += cx;
  }
}

// Covers the items from first up to, but not including, end. The gap before the column is not part
// of cx.
struct Column {
  size_t first, end;
  LONG cx = 0, cy = 0;
  bool separatorBefore = false;
};

std::vector<Column> PullDownColumns(const Menu& menu) {
  std::vector<Column> columns;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    if (columns.empty() || (item.style & (MIS_BREAK | MIS_BREAKSEPARATOR))) {
      if (!columns.empty()) columns.back().end = i;
      // The end is provisional: the last column keeps it, and the others are cut off when the next
      // one starts.
      columns.push_back(Column{i, menu.items.size()});
      columns.back().separatorBefore = i > 0 && (item.style & MIS_BREAKSEPARATOR);
    }
  }
  bool arrows = HasArrows(menu);
  for (Column& c : columns) {
    LONG left = 0, right = 0, other = 0;
    for (size_t i = c.first; i < c.end; ++i) {
      const MenuItem& item = menu.items[i];
      left = std::max(left, item.cxLeft);
      right = std::max(right, item.cxRight);
      other = std::max(other, item.size.cx);
      c.cy += item.size.cy;
    }
    // Widest text 60 and widest accelerator 30 give 16 + 60 + 16 + 30 + 8 = 130, and 144 with room
    // for arrows. Without accelerators their gap goes too.
    LONG text = kCheckArea + left + (right ? kAccelGap + right : 0) + kTextPadRight;
    c.cx = std::max(text, other) + (arrows ? kArrowArea : 0);
  }
  return columns;
}

void PlacePullDown(Menu& menu, LONG cy) {
  std::vector<Column> columns = PullDownColumns(menu);
  LONG width = 0, height = 0;
  for (const Column& c : columns) {
    width += c.cx + (c.separatorBefore ? kColumnGap : 0);
    height = std::max(height, c.cy);
  }
  // Worked out from the items alone, so it holds before the window has any size.
  menu.natural = SIZEL{width + 2 * kPullDownBorder, height + 2 * kPullDownBorder};
  // A window without height is laid out as if it already had its natural one.
  LONG top = (cy > 0 ? cy : menu.natural.cy) - kPullDownBorder;
  LONG x = kPullDownBorder;
  for (const Column& c : columns) {
    if (c.separatorBefore) x += kColumnGap;
    LONG y = top;
    for (size_t i = c.first; i < c.end; ++i) {
      MenuItem& item = menu.items[i];
      item.rect = RECTL{x, y - item.size.cy, x + c.cx, y};
      y -= item.size.cy;
    }
    x += c.cx;
  }
}

}  // namespace

void ApplyMenuFont(HPS hps, HWND hwnd) {
  char name[64];
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof name, name, 0)) return;
  if (auto font = gpi::ParseFontNameSize(kDefaultControlFont)) gpi::SetDefaultFont(hps, *font);
}

void EnsureLayout(const MenuPtr& menu) {
  Measure(menu);
  if (menu->destroyed) return;
  RECTL r{};
  WinQueryWindowRect(menu->hwnd, &r);
  SIZEL size{r.xRight - r.xLeft, r.yTop - r.yBottom};
  // The size counts as well as the version: a pull-down measured before it is shown must be placed
  // again once it has its real height, because its items hang from the top edge.
  if (menu->placedVersion == menu->version && menu->placedSize.cx == size.cx &&
      menu->placedSize.cy == size.cy)
    return;
  if (menu->style & MS_TITLEBUTTON)
    PlaceButtons(*menu, size.cy);
  else if (menu->style & MS_ACTIONBAR)
    PlaceBar(*menu, size.cx, size.cy);
  else
    PlacePullDown(*menu, size.cy);
  menu->placedVersion = menu->version;
  menu->placedSize = size;
}

bool HasArrows(const Menu& menu) {
  for (const MenuItem& item : menu.items)
    if (item.submenu) return true;
  return false;
}

// Only PlacePullDown sets menu->natural, so the result means something for pull-downs alone.
SIZEL NaturalSize(const MenuPtr& menu) {
  EnsureLayout(menu);
  return menu->natural;
}

// Measures but does not place, so asking about a width the window does not have leaves the item
// rectangles as they are.
LONG ActionBarHeight(const MenuPtr& menu, LONG cx) {
  Measure(menu);
  std::vector<LONG> heights = RowHeights(*menu, BarRows(*menu, cx));
  LONG total = 0;
  for (LONG h : heights) total += h;
  return total;
}

int ItemAt(const MenuPtr& menu, POINTL ptl) {
  EnsureLayout(menu);
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const RECTL& r = menu->items[i].rect;
    // The right and top edges are outside, so a point on the border of two neighbours belongs to
    // one of them. Separators and disabled items are found too; callers must check for those.
    if (ptl.x >= r.xLeft && ptl.x < r.xRight && ptl.y >= r.yBottom && ptl.y < r.yTop) return int(i);
  }
  return -1;
}

}  // namespace pm::controls
