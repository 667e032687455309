// The tab-stop list box's parts: its instance record, the creation and destruction of its inner
// list and heading, their layout, the drawing and measuring of tab-separated text, and the
// heading's window procedure. Internal to the library; programs use TSLBRegisterClass and messages.
#pragma once

#include <pm/pm.h>

namespace vimb::tslb {

inline constexpr USHORT kListId = 0xFFF0;
inline constexpr USHORT kHeadingId = 0xFFF1;
inline constexpr const char* kHeadingClass = "TSStatic";
// Texts are drawn, measured and kept in buffers of this size: 255 characters and the zero.
inline constexpr size_t kTextSize = 256;

struct Instance {
  CHAR headingText[kTextSize];  // empty: no heading
  SHORT borderMargin;           // twice SV_CXBORDER
  SHORT columnLimit;            // tab stops + 1; 0 until tab stops are set
  BOOL drawing;                 // items and heading are drawn by the control
  LONG lastItemLeft;            // left edge of the item drawn last
  PLONG tabStops;               // owned; nullptr until tab stops are set
  HWND hwndParent;              // receives the notifications passed on
  HWND hwndList;
  HWND hwndHeading;
  HWND hwndSelf;
};

// The record of a "TSListbox" window, of its heading or of its inner list; nullptr when it has none
// (any more).
Instance* InstanceOf(HWND control);
Instance* InstanceOfHeading(HWND heading);

// WM_CREATE and WM_DESTROY of the control.
MRESULT Create(HWND hwnd, const CREATESTRUCT* create);
void Destroy(HWND hwnd);

// Places the heading (when there is a heading text) at the top of the given area and the inner list
// in the rest, and shows them.
void Layout(Instance* in, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);

// Draws text cut at its tabs into `rect`: field i ends at rect's left + tabStops[i], the last field
// drawn reaches one rect width beyond its start. With columnLimit n not 0 at most n fields are
// drawn; 0 means no stops were ever set.
void StrTextDraw(HPS hps, PCSZ text, SHORT columnLimit, const LONG* tabStops, const RECTL& rect);
// The extent of the same drawing: height in the low 16 bits, width in the high 16 bits.
ULONG StrTextDrawQuery(HPS hps, PCSZ text, SHORT columnLimit, const LONG* tabStops);

// True when the rectangle covers no pel (an all-zero one among them).
inline bool EmptyRect(const RECTL& r) {
  return r.xLeft >= r.xRight || r.yBottom >= r.yTop;
}

// WM_DRAWITEM and WM_MEASUREITEM of the inner list.
BOOL DrawItem(Instance* in, OWNERITEM* item);
ULONG MeasureItem(Instance* in, SHORT index);

MRESULT EXPENTRY StaticProcCallback(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace vimb::tslb
