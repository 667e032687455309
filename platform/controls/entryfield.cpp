// The entry field window procedure: creation, the window text (kept in the arena record, so that
// any process reads it without a message), the keyboard, the mouse, the focus and its blinking
// cursor, and the EM_ messages.
#include "controls/entryfield.h"

#include <algorithm>
#include <cstring>

#include "controls/button_common.h"
#include "controls/control_base.h"
#include "controls/entryfield_layout.h"
#include "controls/listbox_param_text.h"
#include "win/core.h"

namespace pm::controls {
namespace {

constexpr uint32_t kEntryFieldClass = 6;

MRESULT Create(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  if (!f) return MRFROMLONG(TRUE);
  f->s = EntryFieldState{};
  f->s.limit = kDefaultTextLimit;
  if (!WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE)) f->s.flags |= kEntryOverwrite;
  const auto* data = static_cast<const ENTRYFDATA*>(PVOIDFROMMP(mp1));
  if (data && data->cb >= sizeof *data) {
    f->s.limit = std::min(data->cchEditLimit, kMaxTextLimit);
    uint16_t n = uint16_t(std::min<size_t>(f->text.size(), kMaxTextLimit));
    f->s.anchor = std::min(data->ichMinSel, n);
    f->s.cursor = std::min(data->ichMaxSel, n);
  }
  if (f->style & (ES_MARGIN | ES_AUTOSIZE)) f->s.flags |= kEntrySizePending;
  SaveField(*f);
  return MRFROMLONG(FALSE);
}

// The placement after creation: ES_AUTOSIZE makes the field as high as its font needs, and
// ES_MARGIN puts the border around the rectangle asked for rather than into it.
void SizeAtCreation(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  SWP* swp = AdjustedPosition(mp1);
  if (!f || !f->Has(kEntrySizePending) || !swp) return;
  // Cleared at the first placement, even one that sets no size, so later moves and resizes are
  // taken as given.
  f->s.flags &= ~kEntrySizePending;
  SaveField(*f);
  // The font height comes first, so that the margin is added to it: a font 16 high gives cy 18,
  // then two margins more.
  if ((f->style & ES_AUTOSIZE) && (swp->fl & SWP_SIZE))
    swp->cy = MeasureWindowText(hwnd, "").cy + 2;
  if ((f->style & ES_MARGIN) && (swp->fl & SWP_SIZE) && (swp->fl & SWP_MOVE)) {
    swp->x -= kEntryMargin;
    swp->y -= kEntryMargin;
    swp->cx += 2 * kEntryMargin;
    swp->cy += 2 * kEntryMargin;
  }
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return;
  // When the field cannot be loaded nothing is drawn, but WinEndPaint must still pair with
  // WinBeginPaint.
  if (auto f = LoadField(hwnd)) PaintEntryField(hps, *f);
  WinEndPaint(hps);
}

// The record is saved before the owner hears of the change, because an owner that answers with EM_
// messages makes them load the record afresh. Nothing touches the field after the notification,
// which may destroy it.
void Focus(HWND hwnd, bool gained) {
  auto f = LoadField(hwnd);
  if (!f) return;
  HAB hab = WinQueryAnchorBlock(hwnd);
  if (gained) {
    f->s.flags |= kEntryFocused | kEntryCursorShown;
    WinStartTimer(hab, hwnd, TID_CURSOR, ULONG(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE)));
  } else {
    f->s.flags &= ~(kEntryFocused | kEntryCursorShown);
    WinStopTimer(hab, hwnd, TID_CURSOR);
  }
  SaveField(*f);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  NotifyOwner(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(hwnd));
}

void Blink(HWND hwnd) {
  auto f = LoadField(hwnd);
  // A timer message still under way when the focus leaves must not bring the cursor back.
  if (!f || !f->Has(kEntryFocused)) return;
  f->s.flags ^= kEntryCursorShown;
  SaveField(*f);
  RECTL cursor = CursorRect(*f);
  WinInvalidateRect(hwnd, &cursor, FALSE);
}

// True means the key is used up, even if the command changed nothing, as in a read-only field.
// False sends it on to WinDefWindowProc.
bool Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), chr = SHORT1FROMMP(mp2), vkey = SHORT2FROMMP(mp2);
  if (!UsesKey(fs, chr, vkey)) return false;  // Tab, Enter, Esc: for the owner
  EntryKey key = ActionForKey(fs, chr, vkey);
  auto f = LoadField(hwnd);
  if (!f) return false;
  switch (key.action) {
    case EntryAction::kNone:
      break;  // the release of a key it used
    case EntryAction::kChar:
      // The last argument marks the text as typed: only then do overwrite mode and ES_AUTOTAB
      // apply.
      InsertText(hwnd, std::string_view(&key.ch, 1), true);
      break;
    case EntryAction::kBackspace:
      EraseText(hwnd, true, false);
      break;
    case EntryAction::kDelete:
      EraseText(hwnd, false, false);
      break;
    case EntryAction::kCut:
      CopySelection(hwnd, true);
      break;
    case EntryAction::kCopy:
      CopySelection(hwnd, false);
      break;
    case EntryAction::kPaste:
      PasteClipboard(hwnd);
      break;
    case EntryAction::kToggleInsert:
      ToggleInsertMode(hwnd);
      break;
    default:
      // The remaining actions move the cursor. This is the one case that works from the field
      // loaded above; the editing commands load their own.
      SelectRange(hwnd, Move(f->text, f->Sel(), key.action, key.extend));
      break;
  }
  return true;
}

// The coordinate is signed: with the mouse captured, the pointer can be left of the window, and
// 0xFFFB must read as -5, not 65531.
LONG PointerX(MPARAM mp1) {
  return SHORT(SHORT1FROMMP(mp1));
}

// Measures the text as shown, so a click in an ES_UNREADABLE field is matched against the
// asterisks. There is one per character, so the index also fits the real text. Without a
// presentation space the answer is the present cursor position.
size_t IndexForPointer(const EntryField& f, LONG x) {
  RECTL rect;
  WinQueryWindowRect(f.hwnd, &rect);
  HPS hps = WinGetPS(f.hwnd);
  if (!hps) return f.s.cursor;
  EntryView view = MakeView(hps, rect, f.style, f.Shown(), f.s.firstChar);
  WinReleasePS(hps);
  return view.IndexForPointer(x);
}

void Press(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  // Taking the focus runs Focus(), which saves the record, so the field is loaded only afterwards.
  // A copy loaded earlier would overwrite the focus flags when saved below.
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
  auto f = LoadField(hwnd);
  if (!f) return;
  size_t at = IndexForPointer(*f, PointerX(mp1));
  bool extend = SHORT2FROMMP(mp2) & KC_SHIFT;
  f->s.flags |= kEntryTracking;
  // Saved before SelectRange, which loads the record again and would otherwise miss the tracking
  // flag.
  SaveField(*f);
  WinSetCapture(HWND_DESKTOP, hwnd);
  // With Shift the old anchor stays: anchor 2 and a press at 7 select 2 to 7. Without it both ends
  // are 7, an empty selection from which a drag extends.
  SelectRange(hwnd, EntrySelection{extend ? f->s.anchor : at, at});
}

// The word's start becomes the anchor and its end the cursor. Tracking is not set, so moving the
// mouse afterwards leaves the word selected.
void DoubleClick(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  if (!f) return;
  auto [start, end] = WordAround(f->text, IndexForPointer(*f, PointerX(mp1)));
  SelectRange(hwnd, EntrySelection{start, end});
}

MRESULT MouseMove(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  if (f && f->Has(kEntryTracking)) {
    // Only the cursor end follows the pointer; the anchor stays where the press put it.
    SelectRange(hwnd, EntrySelection{f->s.anchor, IndexForPointer(*f, PointerX(mp1))});
  }
  // The owner may choose another pointer than the text pointer, as for any control.
  HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE);
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) {
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    pointer = HPOINTER(
        LONGFROMMR(WinSendMsg(owner, WM_CONTROLPOINTER, MPFROMSHORT(id), MPFROMLONG(pointer))));
  }
  WinSetPointer(HWND_DESKTOP, pointer);
  return MRFROMLONG(TRUE);
}

// Ends a drag, on button up or when the window is destroyed. Without a drag it does nothing, and
// it gives up the capture only if this window still holds it.
void Release(HWND hwnd) {
  auto f = LoadField(hwnd);
  if (!f || !f->Has(kEntryTracking)) return;
  f->s.flags &= ~kEntryTracking;
  SaveField(*f);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

MRESULT SetWindowParams(HWND hwnd, MPARAM mp1) {
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (!wp) return MRFROMLONG(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMLONG(TRUE);
  std::string text;
  const char* p = wp->pszText;
  ULONG cch = wp->cchText;
  if (p && cch && !ReadParamText(p, &text, cch)) return MRFROMLONG(FALSE);
  return MRFROMLONG(ReplaceAllText(hwnd, text) ? TRUE : FALSE);
}

// The text comes from the record as for every window; the control data is the entry field's.
MRESULT QueryWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  MRESULT done = WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, mp1, mp2);
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  auto f = LoadField(hwnd);
  if (!done || !f || !wp) return done;
  ENTRYFDATA data{sizeof(ENTRYFDATA), f->s.limit, USHORT(f->Sel().Min()), USHORT(f->Sel().Max())};
  if (wp->fsStatus & WPM_CTLDATA) {
    // Read once: the record of another process may change meanwhile.
    void* ctl = wp->pCtlData;
    if (!ctl || wp->cbCtlData < sizeof data || !win::ParamPointerUsable(ctl, sizeof data))
      return MRFROMLONG(FALSE);
    std::memcpy(ctl, &data, sizeof data);
  }
  if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = sizeof data;
  return done;
}

// Asking also clears the flag, so a second query answers FALSE until Commit stores a text again.
MRESULT QueryChanged(HWND hwnd) {
  auto f = LoadField(hwnd);
  if (!f) return MRFROMLONG(FALSE);
  bool changed = f->Has(kEntryChanged);
  f->s.flags &= ~kEntryChanged;
  SaveField(*f);
  return MRFROMLONG(changed ? TRUE : FALSE);
}

MRESULT SetTextLimit(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  // Read as signed, so 0x8000 and above come out negative and are refused, which keeps the limit
  // within kMaxTextLimit.
  SHORT limit = SHORT(SHORT1FROMMP(mp1));
  if (!f || limit < 0) return MRFROMLONG(FALSE);
  // A text already longer stays whole; the limit only restricts what is typed or pasted.
  f->s.limit = uint16_t(limit);
  SaveField(*f);
  return MRFROMLONG(TRUE);
}

// The read-only state lives in the window style, not in the record, so the next LoadField sees it.
// The mask confines the change to that one bit, and the answer is the state before.
MRESULT SetReadOnly(HWND hwnd, MPARAM mp1) {
  bool before = StyleOf(hwnd) & ES_READONLY;
  WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
  return MRFROMLONG(before ? TRUE : FALSE);
}

// The record holds the opposite, kEntryOverwrite, so both the request and the answer are inverted.
// Unlike ToggleInsertMode, this sends the owner no notification.
MRESULT SetInsertMode(HWND hwnd, MPARAM mp1) {
  auto f = LoadField(hwnd);
  if (!f) return MRFROMLONG(FALSE);
  bool before = !f->Has(kEntryOverwrite);
  if (SHORT1FROMMP(mp1))
    f->s.flags &= ~kEntryOverwrite;
  else
    f->s.flags |= kEntryOverwrite;
  SaveField(*f);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(before ? TRUE : FALSE);
}

// Cases that return have dealt with the message; those that break let WinDefWindowProc handle it
// as well.
MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1);
    case WM_DESTROY:
      // The capture and the timer are given up while the window handle can still be used.
      Release(hwnd);
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR);
      break;
    case WM_ADJUSTWINDOWPOS:
      SizeAtCreation(hwnd, mp1);
      break;
    case WM_SIZE:
    case WM_PRESPARAMCHANGED:
      Relayout(hwnd);
      return nullptr;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_SETFOCUS:
      Focus(hwnd, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_TIMER:
      // Timers other than the cursor's go to the default procedure.
      if (SHORT1FROMMP(mp1) != TID_CURSOR) break;
      Blink(hwnd);
      return nullptr;
    case WM_CHAR:
      if (Key(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_BUTTON1DOWN:
      Press(hwnd, mp1, mp2);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      DoubleClick(hwnd, mp1);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      Release(hwnd);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, mp1);
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, mp1);
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(hwnd, mp1, mp2);
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_ENTRYFIELD);
    case EM_QUERYCHANGED:
      return QueryChanged(hwnd);
    case EM_QUERYSEL: {
      auto f = LoadField(hwnd);
      if (!f) return MRFROMLONG(0);
      return MRFROM2SHORT(USHORT(f->Sel().Min()), USHORT(f->Sel().Max()));
    }
    case EM_SETSEL:
      // The low word is the anchor and the high word the cursor. SelectRange pulls both into the
      // text, so 0 and 0xFFFF select all of it.
      SelectRange(hwnd, EntrySelection{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      return MRFROMLONG(TRUE);
    case EM_SETTEXTLIMIT:
      return SetTextLimit(hwnd, mp1);
    case EM_CUT:
      return MRFROMLONG(CopySelection(hwnd, true) ? TRUE : FALSE);
    case EM_COPY:
      return MRFROMLONG(CopySelection(hwnd, false) ? TRUE : FALSE);
    case EM_CLEAR:
      // Limited to the selection: with none, the answer is FALSE and the character after the
      // cursor stays, unlike with the Delete key.
      return MRFROMLONG(EraseText(hwnd, false, true) ? TRUE : FALSE);
    case EM_PASTE:
      return MRFROMLONG(PasteClipboard(hwnd) ? TRUE : FALSE);
    case EM_QUERYFIRSTCHAR: {
      auto f = LoadField(hwnd);
      return MRFROMSHORT(f ? f->s.firstChar : 0);
    }
    case EM_SETFIRSTCHAR:
      return MRFROMLONG(ShowFromChar(hwnd, SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    case EM_QUERYREADONLY:
      return MRFROMLONG((StyleOf(hwnd) & ES_READONLY) ? TRUE : FALSE);
    case EM_SETREADONLY:
      return SetReadOnly(hwnd, mp1);
    case EM_SETINSERTMODE:
      return SetInsertMode(hwnd, mp1);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The static object below adds the class to the list during static initialization. The window
// words must have room for EntryFieldState, since LoadField treats a window with fewer as no field
// at all.
struct Registration {
  Registration() {
    RegisterControlClass(kEntryFieldClass, EntryFieldProc, CS_SIZEREDRAW,
                         ControlWordsFor(sizeof(EntryFieldState)));
  }
} gRegistration;

}  // namespace
}  // namespace pm::controls
