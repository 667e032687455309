// The list box window procedure and its messages (the LM_ messages with PM's parameters and
// answers).
#include <algorithm>
#include <cstring>

#include "controls/control_base.h"
#include "controls/listbox.h"
#include "controls/listbox_param_text.h"
#include "kernel/desktop.h"
#include "win/core.h"
#include "win/window_state_map.h"

namespace pm::controls {
namespace {

// One map serves the whole process: Create puts a list box in, FindListBox looks it up and Destroy
// takes it out.
win::WindowStateMap<ListBox>& Boxes() {
  return win::WindowStateMap<ListBox>::Instance();
}

// Handles are reused from desktop to desktop; what this process knew of the last one is gone.
void ForgetAll() {
  Boxes().Clear();
}

MRESULT Answer(LONG value) {
  return MRFROMLONG(value);
}

// The cast to SHORT brings back the sign of the 16-bit parameter: 0xFFFF becomes -1, so that codes
// such as LIT_END and LIT_NONE compare equal once widened to LONG.
SHORT Index(MPARAM mp) {
  return SHORT(SHORT1FROMMP(mp));
}

// The cursor and the anchor stay on their items when one is inserted at `at`.
void ItemInserted(ListBox& lb, LONG at) {
  // The count already includes the new item, so 1 means that the list was empty and the cursor and
  // anchor had no item to stay on.
  if (lb.items.Count() == 1) {
    lb.cursor = 0;
    lb.anchor = 0;
  } else {
    if (lb.items.Valid(lb.cursor) && at <= lb.cursor) ++lb.cursor;
    if (lb.items.Valid(lb.anchor) && at <= lb.anchor) ++lb.anchor;
  }
}

// Called after the erase, because `follow` needs the new count. An index past the deleted item
// moves down by one; an index on it keeps its number and so lands on the successor. With five
// items and the cursor at 4, deleting item 4 leaves a count of 4 and the cursor becomes 3.
// Deleting the last remaining item gives LIT_NONE.
void ItemDeleted(ListBox& lb, LONG at) {
  LONG count = LONG(lb.items.Count());
  auto follow = [&](LONG& index) {
    if (index == LIT_NONE) return;
    if (index > at) --index;
    if (index >= count) index = count - 1;
    if (count == 0) index = LIT_NONE;
  };
  follow(lb.cursor);
  follow(lb.anchor);
}

// What the items from `from` on look like changed: they are drawn again.
void ItemsMovedFrom(ListBox& lb, LONG from) {
  // Compared with the top as it is on screen, before the clamp below may move it; a change beneath
  // the shown items needs no repaint.
  if (from < lb.top + ItemsShown(lb)) InvalidateItems(lb);
  lb.top = std::clamp(lb.top, LONG(0), MaxTop(lb));
  UpdateScrollBars(lb);
}

// Records the width of an item and raises the extent if needed; it never lowers it, which takes
// RecomputeExtent. False means that the list box or the item went away during the measuring, so
// the caller must not touch the item again.
bool TakeWidth(ListBox& lb, LONG at) {
  if (!lb.horizontal) return true;
  LONG width = MeasureItemWidth(lb, at);
  if (lb.dead || !lb.items.Valid(at)) return false;
  lb.items[size_t(at)].width = width;
  if (width > lb.extent) lb.extent = width;
  return true;
}

// Returns the index of the new item or a negative LIT_ code, which callers tell apart by the sign.
// The item goes into the list before it is measured, because TakeWidth works by index. The box may
// be dead on return even when the index is valid, so a caller that goes on must check `dead`.
LONG InsertText(ListBox& lb, LONG where, std::string text) {
  if (lb.items.Count() >= kMaxListItems) return LIT_MEMERROR;
  LONG at = lb.items.InsertPosition(where, text);
  if (at == LIT_ERROR) return LIT_ERROR;
  ListItem item;
  item.text = std::move(text);
  lb.items.Insert(size_t(at), std::move(item));
  ItemInserted(lb, at);
  ItemsMovedFrom(lb, at);
  TakeWidth(lb, at);
  // ItemsMovedFrom updated the scroll bars before the width was known; the extent may have grown
  // since.
  if (!lb.dead) UpdateScrollBars(lb);
  return at;
}

MRESULT InsertItem(ListBox& lb, MPARAM mp1, MPARAM mp2) {
  std::string text;
  // A null pointer inserts an item with empty text; a pointer that cannot be read is an error.
  if (mp2 && !ReadParamText(static_cast<const char*>(PVOIDFROMMP(mp2)), &text))
    return Answer(LIT_ERROR);
  return Answer(InsertText(lb, Index(mp1), std::move(text)));
}

MRESULT InsertItems(ListBox& lb, MPARAM mp1, MPARAM mp2) {
  auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  if (!info) return Answer(0);
  // The position and the count are copied to locals, so that the loop does not depend on the
  // sender's record any more.
  LONG where = info->lItemIndex;
  ULONG count = std::min<ULONG>(info->ulItemCount, kMaxListItems);
  auto* texts = static_cast<const PSZ*>(PVOIDFROMMP(mp2));
  // The array of another process may change meanwhile: it is checked for the count as read here,
  // and each entry is read once.
  if (texts && !win::ParamPointerUsable(texts, count * sizeof(PSZ))) return Answer(0);
  LONG inserted = 0;
  for (ULONG i = 0; i < count && !lb.dead; ++i) {
    std::string text;
    // Without an array the loop inserts `count` items with empty text, and a null entry gives one
    // such item.
    const char* entry = texts ? texts[i] : nullptr;
    // The first text that cannot be read ends the loop; the items inserted before it stay and are
    // counted in the answer.
    if (entry && !ReadParamText(entry, &text)) break;
    // With a position of 5, three texts land at 5, 6 and 7. A negative code is passed on unchanged
    // each time, so LIT_END keeps appending and a sort code places every text by itself.
    LONG at = InsertText(lb, where, std::move(text));
    if (at < 0) break;
    ++inserted;
    // Items given at a position follow one another.
    if (where >= 0) where = at + 1;
  }
  return Answer(inserted);
}

// Answers with the number of items left. The erase comes before ItemDeleted, which works with the
// new count, and the extent is computed again since the widest item may be the one that went.
MRESULT DeleteItem(ListBox& lb, LONG at) {
  if (!lb.items.Valid(at)) return Answer(LIT_ERROR);
  lb.items.Erase(size_t(at));
  ItemDeleted(lb, at);
  if (lb.horizontal) RecomputeExtent(lb);
  ItemsMovedFrom(lb, at);
  Layout(lb);
  return Answer(LONG(lb.items.Count()));
}

// Everything that refers to items is reset along with them: the cursor and anchor to LIT_NONE, the
// scroll position and the extent to 0.
MRESULT DeleteAll(ListBox& lb) {
  InvalidateItems(lb);
  lb.items.Clear();
  lb.cursor = lb.anchor = LIT_NONE;
  lb.top = 0;
  lb.xOffset = 0;
  lb.extent = 0;
  UpdateScrollBars(lb);
  return Answer(TRUE);
}

MRESULT SelectItem(ListBox& lb, LONG at, bool select) {
  bool changed;
  // LIT_NONE clears the whole selection, whatever `select` says.
  if (at == LIT_NONE) {
    changed = DeselectAll(lb);
  } else {
    if (!lb.items.Valid(at)) return Answer(FALSE);
    bool multi = MultiSelect(ListStyle(lb.hwnd));
    // In a single-selection list the cursor and anchor go along with the selected item. In the
    // other lists a selection by message leaves both where they are.
    if (select && !multi) {
      lb.anchor = at;
      MoveCursor(lb, at);
      // Moving the cursor can scroll and draw, so the box and the index are checked again before
      // the item is used.
      if (lb.dead || !lb.items.Valid(at)) return Answer(TRUE);
    }
    changed = SetSelected(lb, at, select);
  }
  // The owner hears of real changes: selecting an item that is selected already sends no
  // LN_SELECT.
  if (changed && !lb.dead) NotifySelect(lb);
  return Answer(TRUE);
}

MRESULT QuerySelection(const ListBox& lb, LONG start) {
  // LIT_CURSOR has to be tested first, because it is lower than LIT_FIRST and the next line would
  // turn it away.
  if (start == LIT_CURSOR) return Answer(lb.items.Valid(lb.cursor) ? lb.cursor : LIT_NONE);
  if (start < LIT_FIRST) return Answer(LIT_NONE);
  return Answer(lb.items.NextSelected(start));
}

// The item keeps its position, handle and selection; a list filled by sorted inserts is not sorted
// again.
MRESULT SetItemText(ListBox& lb, LONG at, MPARAM mp2) {
  if (!lb.items.Valid(at)) return Answer(FALSE);
  std::string text;
  if (mp2 && !ReadParamText(static_cast<const char*>(PVOIDFROMMP(mp2)), &text))
    return Answer(FALSE);
  lb.items[size_t(at)].text = std::move(text);
  if (lb.horizontal) {
    if (!TakeWidth(lb, at)) return Answer(TRUE);
    // TakeWidth can just raise the extent, so a shorter text in what was the widest item needs
    // this.
    RecomputeExtent(lb);
    UpdateScrollBars(lb);
  }
  RedrawItem(lb, at);
  return Answer(TRUE);
}

MRESULT QueryItemText(const ListBox& lb, MPARAM mp1, MPARAM mp2) {
  LONG at = Index(mp1);
  // The room includes the terminating zero: with room for 5, "Window" is copied as "Wind" plus the
  // zero and the answer is 4.
  USHORT room = SHORT2FROMMP(mp1);
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (!lb.items.Valid(at) || room == 0 || !buffer) return Answer(0);
  const std::string& text = lb.items[size_t(at)].text;
  size_t n = std::min<size_t>(text.size(), size_t(room) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return Answer(LONG(n));
}

MRESULT SearchString(const ListBox& lb, MPARAM mp1, MPARAM mp2) {
  std::string text;
  // Here a null pointer is an error, unlike in InsertItem, since ReadParamText refuses it.
  if (!ReadParamText(static_cast<const char*>(PVOIDFROMMP(mp2)), &text)) return Answer(LIT_ERROR);
  return Answer(lb.items.Search(SHORT1FROMMP(mp1), SHORT(SHORT2FROMMP(mp1)), text));
}

MRESULT SetItemHeight(ListBox& lb, LONG height) {
  if (height <= 0) return Answer(FALSE);
  InvalidateItems(lb);
  lb.itemHeight = height;
  // From now on FontChanged leaves the height alone.
  lb.heightSet = true;
  Layout(lb);
  return Answer(TRUE);
}

void FontChanged(ListBox& lb) {
  lb.font = MeasureWindowFont(lb.hwnd);
  if (!lb.heightSet) lb.itemHeight = std::max<LONG>(1, lb.font.height);
  // The widths of an owner-drawn list are the owner's measures, not those of the text in this
  // font, so they are kept.
  if (lb.horizontal && !(ListStyle(lb.hwnd) & LS_OWNERDRAW)) {
    for (size_t i = 0; i < lb.items.Count(); ++i)
      lb.items[i].width = lb.font.Width(lb.items[i].text) + 2 * kListTextIndent;
    RecomputeExtent(lb);
  }
  InvalidateItems(lb);
  Layout(lb);
}

// The list box is in the map before the scroll bars are created and the owner is asked, so that
// messages arriving meanwhile already find it. The answer FALSE lets the creation of the window go
// on.
MRESULT Create(HWND hwnd, MPARAM mp2) {
  auto lb = std::make_shared<ListBox>();
  lb->hwnd = hwnd;
  Boxes().Put(hwnd, lb);
  auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  ULONG style = cs ? cs->flStyle : ListStyle(hwnd);
  lb->font = MeasureWindowFont(hwnd);
  lb->itemHeight = std::max<LONG>(1, lb->font.height);
  lb->horizontal = style & LS_HORZSCROLL;
  // The scroll bars are windows of the scroll bar class; without it the list box scrolls by
  // keyboard and messages only.
  lb->vscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                FID_VERTSCROLL, nullptr, nullptr);
  if (style & LS_HORZSCROLL)
    lb->hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_HORZ, 0, 0, 0, 0, hwnd, HWND_TOP,
                                  FID_HORZSCROLL, nullptr, nullptr);
  if (style & LS_OWNERDRAW) {
    // Every item of an owner-drawn list has the height its owner gives now; 0 keeps the font's.
    if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) {
      MRESULT r = WinSendMsg(owner, WM_MEASUREITEM, MPFROMSHORT(ListId(hwnd)), MPFROMSHORT(0));
      SHORT height = SHORT(SHORT1FROMMR(r));
      // The owner may have sent LM_SETITEMHEIGHT while it handled WM_MEASUREITEM; a height set
      // that way wins over its answer.
      if (height > 0 && !lb->heightSet) {
        lb->itemHeight = height;
        lb->heightSet = true;
      }
    }
  }
  return MRFROMLONG(FALSE);
}

// Taking the box out of the map first sends later messages to the default procedure. Functions
// still running further up the stack hold their own reference: the object outlives the window for
// them, and `dead` tells them to stop.
void Destroy(HWND hwnd) {
  ListBoxRef lb = Boxes().Take(hwnd);
  if (!lb) return;
  lb->dead = true;
  if (lb->autoScrolling) WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void FocusChanged(ListBox& lb, bool gained) {
  if (gained) {
    lb.focused = true;
    // A list that gets the focus without a cursor puts it on the first item, without selecting
    // that item.
    if (!lb.items.Valid(lb.cursor) && lb.items.Count()) lb.cursor = 0;
    ShowMark(lb);
  } else {
    HideMark(lb);
    lb.focused = false;
    // Losing the focus ends a drag like releasing the button does: tracking, auto-scrolling and
    // the capture all stop. Without a drag it does nothing.
    OnButtonUp(lb);
  }
  if (!lb.dead) NotifyOwner(lb.hwnd, gained ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(lb.hwnd));
}

MRESULT ListMessage(ListBox& lb, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return Answer(LONG(lb.items.Count()));
    case LM_INSERTITEM:
      return InsertItem(lb, mp1, mp2);
    case LM_INSERTMULTITEMS:
      return InsertItems(lb, mp1, mp2);
    case LM_SETTOPINDEX:
      if (!lb.items.Valid(Index(mp1))) return Answer(FALSE);
      ScrollTo(lb, Index(mp1));
      return Answer(TRUE);
    case LM_QUERYTOPINDEX:
      // An empty list has no top item, although `top` is 0 then.
      return Answer(lb.items.Count() ? lb.top : LIT_NONE);
    case LM_DELETEITEM:
      return DeleteItem(lb, Index(mp1));
    case LM_DELETEALL:
      return DeleteAll(lb);
    case LM_SELECTITEM:
      return SelectItem(lb, Index(mp1), LONGFROMMP(mp2) != 0);
    case LM_QUERYSELECTION:
      return QuerySelection(lb, Index(mp1));
    case LM_SETITEMTEXT:
      return SetItemText(lb, Index(mp1), mp2);
    case LM_QUERYITEMTEXTLENGTH: {
      LONG at = Index(mp1);
      return Answer(lb.items.Valid(at) ? LONG(lb.items[size_t(at)].text.size()) : LIT_ERROR);
    }
    case LM_QUERYITEMTEXT:
      return QueryItemText(lb, mp1, mp2);
    case LM_SETITEMHANDLE: {
      LONG at = Index(mp1);
      if (!lb.items.Valid(at)) return Answer(FALSE);
      lb.items[size_t(at)].handle = ULONG_PTR(mp2);
      return Answer(TRUE);
    }
    case LM_QUERYITEMHANDLE: {
      LONG at = Index(mp1);
      return lb.items.Valid(at) ? MRESULT(lb.items[size_t(at)].handle) : nullptr;
    }
    case LM_SEARCHSTRING:
      return SearchString(lb, mp1, mp2);
    case LM_SETITEMHEIGHT:
      return SetItemHeight(lb, SHORT(SHORT1FROMMP(mp1)));
    default:
      return nullptr;
  }
}

// `ref` keeps the ListBox alive for the whole message, even when a handler or the owner destroys
// the window on the way. Before WM_CREATE and after WM_DESTROY there is no box and the default
// procedure answers.
MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, mp2);
  ListBoxRef ref = FindListBox(hwnd);
  if (!ref) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  ListBox& lb = *ref;
  // A message number inside this range that ListMessage does not know is answered with null and
  // does not reach the default procedure.
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_INSERTMULTITEMS) return ListMessage(lb, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      Destroy(hwnd);
      return nullptr;
    case WM_PAINT:
      Paint(lb);
      return nullptr;
    case WM_SIZE:
      Layout(lb);
      return nullptr;
    case WM_ADJUSTWINDOWPOS: {
      auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
      if (swp) AdjustHeight(lb, swp);
      return nullptr;
    }
    case WM_SETFOCUS:
      FocusChanged(lb, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_BUTTON1DOWN:
      return OnButtonDown(lb, mp1, mp2);
    case WM_BUTTON1UP:
      return OnButtonUp(lb);
    case WM_BUTTON1DBLCLK:
      return OnDoubleClick(lb, mp1);
    case WM_MOUSEMOVE:
      // The result is dropped on purpose of order: tracking runs first, then the default procedure
      // gets the move as well.
      OnMouseMove(lb, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != TID_SCROLL) break;
      OnAutoScrollTimer(lb);
      return nullptr;
    case WM_CHAR:
      // Keys that OnChar declines, such as Enter after its LN_ENTER, go on to the default
      // procedure.
      if (OnChar(lb, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScrollBar(lb, msg == WM_VSCROLL, mp2);
      return nullptr;
    case WM_QUERYDLGCODE:
      return nullptr;
    case WM_PRESPARAMCHANGED:
      if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) FontChanged(lb);
      return nullptr;
    case WM_ENABLE:
      InvalidateItems(lb);
      return nullptr;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The constructor of the static object registers the window procedure and the hook before any list
// box can be created.
struct Registration {
  Registration() {
    RegisterControlClass(7, ListBoxProc, 0, sizeof(PVOID));
    RegisterLeaveHook(ForgetAll);
  }
} gRegistration;

}  // namespace

// Null for a window that has no list box in this process or whose box was taken out by Destroy.
// The reference returned keeps the box alive while the caller holds it.
ListBoxRef FindListBox(HWND hwnd) {
  return Boxes().Find(hwnd);
}

ULONG ListStyle(HWND hwnd) {
  return WinQueryWindowULong(hwnd, QWL_STYLE);
}

// Extended selection counts as multiple here; code that must tell the two apart tests
// LS_EXTENDEDSEL as well.
bool MultiSelect(ULONG style) {
  return style & (LS_MULTIPLESEL | LS_EXTENDEDSEL);
}

USHORT ListId(HWND hwnd) {
  return WinQueryWindowUShort(hwnd, QWS_ID);
}

}  // namespace pm::controls
