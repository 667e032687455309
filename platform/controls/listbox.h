// The list box (#7): its state in the owning process and the pieces its window procedure is
// made of: messages (listbox_proc.cpp), layout and scrolling (listbox_layout.cpp), drawing and
// the owner-draw protocol (listbox_draw.cpp), and selection by mouse and keyboard
// (listbox_input.cpp). Everything here runs on the thread that owns the list box, without the
// arena lock.
#pragma once

#include <pm/pm.h>

#include <memory>
#include <vector>

#include "controls/listbox_items.h"
#include "controls/listbox_metrics.h"
#include "gpi/region.h"

namespace pm::controls {

// The sunken edge around a list box: 2 × SV_CXBORDER.
inline constexpr LONG kListBorder = 2;
// The gap between an item's left edge and the text the list box draws itself.
inline constexpr LONG kListTextIndent = 2;

struct ListBox {
  HWND hwnd = 0;
  ListItems items;
  TextMetrics font;
  LONG itemHeight = 0;
  bool heightSet = false;   // by the owner or LM_SETITEMHEIGHT; else it follows the font
  LONG top = 0;             // the index of the first item shown
  LONG cursor = LIT_NONE;   // the item with the cursor (the focus mark)
  LONG anchor = LIT_NONE;   // where a range selection starts
  LONG xOffset = 0;         // pels scrolled to the left
  LONG extent = 0;          // the widest item, for the horizontal scroll range
  bool horizontal = false;  // LS_HORZSCROLL: items may be wider than the list
  HWND vscroll = 0;
  HWND hscroll = 0;
  bool focused = false;
  bool markShown = false;  // the focus mark is on the screen at markRect
  RECTL markRect{};
  LONG markFlip = CLR_TRUE;  // the bits of the pels the mark flips (RGB, or CLR_TRUE for all)
  bool dead = false;         // WM_DESTROY came; pending work must stop

  // A selection by dragging: the selection when the press came, where the range starts and
  // the state the range gets.
  bool tracking = false;
  std::vector<bool> baseline;
  bool rangeState = true;
  bool autoScrolling = false;
};

using ListBoxRef = std::shared_ptr<ListBox>;

// The state of a list box of this process; null for any other window.
ListBoxRef FindListBox(HWND hwnd);

ULONG ListStyle(HWND hwnd);
bool MultiSelect(ULONG style);
USHORT ListId(HWND hwnd);

// ---- Layout (listbox_layout.cpp) ----

// The area items are drawn in, window coordinates: inside the border, beside the scroll bars.
RECTL ItemArea(const ListBox& lb);
// Items wholly inside the item area (at least 1), and those at least partly inside.
LONG WholeItemsShown(const ListBox& lb);
LONG ItemsShown(const ListBox& lb);
LONG MaxTop(const ListBox& lb);
// The rectangle of an item (window coordinates), wherever it is; its width covers the
// horizontal extent when that is wider than the area.
RECTL ItemRect(const ListBox& lb, LONG index);
// The item under a point of the item area's height, counting past the ends; the caller clamps.
LONG ItemAtY(const ListBox& lb, LONG y);
bool ItemVisible(const ListBox& lb, LONG index);

// Places the scroll bars for the window's size, clamps the scroll positions and tells the
// scroll bars.
void Layout(ListBox& lb);
void UpdateScrollBars(ListBox& lb);
// Scrolls so that `top` is the first item shown (clamped); LN_SCROLL when it moved.
void ScrollTo(ListBox& lb, LONG top);
void ScrollHorizontally(ListBox& lb, LONG xOffset);
// Scrolls as little as needed for the item to be shown whole.
void ShowItem(ListBox& lb, LONG index);
// WM_VSCROLL / WM_HSCROLL from the scroll bars.
void OnScrollBar(ListBox& lb, bool vertical, MPARAM mp2);
// WM_ADJUSTWINDOWPOS: whole items, keeping the top edge where it was asked to be.
void AdjustHeight(ListBox& lb, SWP* swp);
// The width of an item for the horizontal extent; asks the owner of an owner-drawn list.
LONG MeasureItemWidth(ListBox& lb, LONG index);
void RecomputeExtent(ListBox& lb);

// ---- Drawing (listbox_draw.cpp) ----

void Paint(ListBox& lb);
// Draws an item whose selection changed from `was` to its state now, with the owner-draw
// protocol of PM (fsState / fsStateOld), at once and outside WM_PAINT.
void DrawSelectionChange(ListBox& lb, LONG index, bool was);
// Draws an item afresh (its text changed).
void RedrawItem(ListBox& lb, LONG index);
void InvalidateItems(ListBox& lb);
// The focus mark, drawn with an exclusive-or: hidden before the pels under it change, shown
// again afterwards.
void HideMark(ListBox& lb);
void ShowMark(ListBox& lb);

// ---- Selection and input (listbox_input.cpp) ----

// Sets an item's selection state with drawing; true when it changed. A single-selection list
// deselects its other item first.
bool SetSelected(ListBox& lb, LONG index, bool selected);
// Deselects everything; true when anything changed.
bool DeselectAll(ListBox& lb);
void MoveCursor(ListBox& lb, LONG index);
// WM_CONTROL with LN_SELECT to the owner.
void NotifySelect(ListBox& lb);

MRESULT OnButtonDown(ListBox& lb, MPARAM mp1, MPARAM mp2);
MRESULT OnMouseMove(ListBox& lb, MPARAM mp1, MPARAM mp2);
MRESULT OnButtonUp(ListBox& lb);
MRESULT OnDoubleClick(ListBox& lb, MPARAM mp1);
void OnAutoScrollTimer(ListBox& lb);
// True when the key was the list box's.
bool OnChar(ListBox& lb, MPARAM mp1, MPARAM mp2);

}  // namespace pm::controls
