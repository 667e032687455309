// The scroll bar window procedure: arrows and shaft that repeat while held, the thumb that is
// dragged, the keyboard while it has the focus, and the SBM_ messages. A scroll bar never moves
// itself: it tells its owner (WM_VSCROLL, WM_HSCROLL), and the owner sets the new position.
#include "controls/scrollbar.h"

#include <algorithm>

#include "controls/button_common.h"
#include "controls/control_base.h"

namespace pm::controls {
namespace {

// Turns mouse, keyboard and timer input into scroll commands for the owner, with the state kept in
// a record in the window's words. A handler works on its own copy of that record and has to save
// its changes before it repaints or tells the owner, because the owner may answer with SBM_
// messages that load and save the same record. A press begins in Press, goes on in Repeat or Track
// and ends in Release; `pressed` names the held part throughout. Changes from the owner pass
// through Update, which sends no command back.
constexpr uint32_t kScrollBarClass = 8;

bool Vertical(HWND hwnd) {
  return StyleOf(hwnd) & SBS_VERT;
}

// The swap has to precede the clamp, since std::clamp needs its lower bound first. Position 120
// with limits 100 and 0 becomes position 100 in the range 0 to 100.
ScrollRange Normalised(SHORT pos, SHORT first, SHORT last, SHORT visible, SHORT total) {
  if (first > last) std::swap(first, last);
  return ScrollRange{first, last, std::clamp(pos, first, last), visible, total};
}

// Tells the owner; the owner may answer by changing the bar, so nothing loaded before stays
// valid after this.
void Tell(HWND hwnd, USHORT command, SHORT pos) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  ULONG msg = Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  // The position travels as an unsigned word: -1 goes out as 0xFFFF, and the owner has to read it
  // back as a SHORT.
  WinSendMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(USHORT(pos), command));
}

// The up and down codes serve horizontal bars too, because PM gives the left and right commands
// the same values. The thumb has no command here; Press and Repeat leave before they would ask for
// one.
USHORT CommandFor(ScrollPart part) {
  switch (part) {
    case ScrollPart::kLineUp:
      return SB_LINEUP;
    case ScrollPart::kLineDown:
      return SB_LINEDOWN;
    case ScrollPart::kPageUp:
      return SB_PAGEUP;
    case ScrollPart::kPageDown:
      return SB_PAGEDOWN;
    default:
      return 0;
  }
}

// Asked before a press or key is taken, but not by Release, so a press can still end after the bar
// was disabled.
bool Active(HWND hwnd, const ScrollBarState& s) {
  return !(StyleOf(hwnd) & WS_DISABLED) && !s.range.Empty();
}

// With the mouse captured, coordinates can be negative: 5 to the left of the window arrives as
// 0xFFFB and must become -5, not 65531.
POINTL PointOf(MPARAM mp1) {
  return POINTL{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
}

MRESULT Create(HWND hwnd, MPARAM mp1) {
  ScrollBarState s{};
  const auto* data = static_cast<const SBCDATA*>(PVOIDFROMMP(mp1));
  if (data && data->cb >= sizeof *data) {
    // Without SBS_THUMBSIZE the two size fields of the control data are not used, and zero stands
    // in for both.
    bool sized = StyleOf(hwnd) & SBS_THUMBSIZE;
    s.range = Normalised(data->posThumb, data->posFirst, data->posLast,
                         sized ? data->cVisible : SHORT(0), sized ? data->cTotal : SHORT(0));
  }
  // Saved even without control data, because the other handlers do nothing useful when they find
  // no record.
  SaveWordsRecord(hwnd, s);
  return MRFROMLONG(FALSE);
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return;
  if (auto s = LoadWordsRecord<ScrollBarState>(hwnd)) PaintScrollBar(hwnd, hps, *s, StyleOf(hwnd));
  WinEndPaint(hps);
}

// Starting a timer that already runs resets it with the new interval. So Press can begin with the
// first delay and Repeat go on at the scroll rate under the same id. A rate below 1 is raised to
// 1.
void StartRepeat(HWND hwnd, LONG rateValue) {
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL,
                ULONG(std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, rateValue), 1)));
}

void Press(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s || !Active(hwnd, *s) || s->pressed != ScrollPart::kNone) return;
  POINTL p = PointOf(mp1);
  ScrollGeometry g = GeometryOf(hwnd, *s, s->range.pos);
  ScrollPart part = g.PartAt(p);
  if (part == ScrollPart::kNone) return;
  // The capture brings the button-up here even when the pointer has left the bar.
  WinSetCapture(HWND_DESKTOP, hwnd);
  s->pressed = part;
  s->flags |= kScrollPointerOver;
  if (part == ScrollPart::kThumb) {
    s->flags |= kScrollTracking;
    s->trackPos = s->range.pos;
    // Where in the thumb the pointer took hold: pointer at 57, thumb at 50, grab 7. Track
    // subtracts it, so a pointer at 67 puts the thumb at 60 and it does not jump at the first
    // move.
    s->grab = SHORT(g.Along(p) - g.ThumbOffset());
    SaveWordsRecord(hwnd, *s);
    Repaint(hwnd);
    return;
  }
  SaveWordsRecord(hwnd, *s);
  Repaint(hwnd);
  // Started before the owner is told: if the owner destroys the bar in its answer, WM_DESTROY
  // still stops this timer.
  StartRepeat(hwnd, SV_FIRSTSCROLLRATE);
  Tell(hwnd, CommandFor(part), s->range.pos);
}

// While an arrow or the shaft is held, the command repeats as long as the pointer stays over
// the part; in the shaft that ends once the thumb has reached the pointer.
void Repeat(HWND hwnd) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  // A tick can still be waiting when the button is released; it finds nothing held and stops the
  // timer.
  if (!s || s->pressed == ScrollPart::kNone || s->pressed == ScrollPart::kThumb) {
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
    return;
  }
  POINTL p;
  WinQueryPointerPos(HWND_DESKTOP, &p);
  WinMapWindowPoints(HWND_DESKTOP, hwnd, &p, 1);
  // Restarted even if the pointer is off the part, so that the commands resume when it comes back.
  StartRepeat(hwnd, SV_SCROLLRATE);
  if (GeometryOf(hwnd, *s, s->range.pos).PartAt(p) != s->pressed) return;
  Tell(hwnd, CommandFor(s->pressed), s->range.pos);
}

void Track(HWND hwnd, MPARAM mp1) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s || s->pressed == ScrollPart::kNone) return;
  POINTL p = PointOf(mp1);
  ScrollGeometry g = GeometryOf(hwnd, *s, s->range.pos);
  if (s->pressed == ScrollPart::kThumb) {
    // A drag changes trackPos alone; range.pos stays as the owner last set it. Moves that give the
    // same position send nothing.
    SHORT pos = PositionForOffset(s->range, g.Along(p) - s->grab, g.travel);
    if (pos == s->trackPos) return;
    s->trackPos = pos;
    SaveWordsRecord(hwnd, *s);
    Repaint(hwnd);
    Tell(hwnd, SB_SLIDERTRACK, pos);
    return;
  }
  bool over = g.PartAt(p) == s->pressed;
  // The cast matters: the masked flag may be a bit other than 1, which would not compare equal to
  // true.
  if (over == bool(s->flags & kScrollPointerOver)) return;
  s->flags = uint8_t(over ? (s->flags | kScrollPointerOver) : (s->flags & ~kScrollPointerOver));
  SaveWordsRecord(hwnd, *s);
  Repaint(hwnd);
}

// The press is cleared and saved before the owner hears of it, so a message sent back in answer
// finds the bar at rest.
void Release(HWND hwnd) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s || s->pressed == ScrollPart::kNone) return;
  WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  bool thumb = s->pressed == ScrollPart::kThumb;
  SHORT tracked = s->trackPos;
  s->pressed = ScrollPart::kNone;
  s->flags &= ~(kScrollTracking | kScrollPointerOver);
  SaveWordsRecord(hwnd, *s);
  Repaint(hwnd);
  if (thumb) Tell(hwnd, SB_SLIDERPOSITION, tracked);
  // Loaded again because the owner may have moved or destroyed the bar in its answer. After a drag
  // from 10 to 40, SB_ENDSCROLL carries 40 if the owner took the position and 10 if it did not.
  if (auto now = LoadWordsRecord<ScrollBarState>(hwnd)) Tell(hwnd, SB_ENDSCROLL, now->range.pos);
}

// Zero stands for a key that this direction does not use; Key then leaves it to the default
// procedure.
USHORT KeyCommand(bool vertical, USHORT vkey) {
  switch (vkey) {
    case VK_UP:
      return vertical ? SB_LINEUP : 0;
    case VK_DOWN:
      return vertical ? SB_LINEDOWN : 0;
    case VK_LEFT:
      return vertical ? 0 : SB_LINELEFT;
    case VK_RIGHT:
      return vertical ? 0 : SB_LINERIGHT;
    case VK_PAGEUP:
      return SB_PAGEUP;
    case VK_PAGEDOWN:
      return SB_PAGEDOWN;
    default:
      return 0;
  }
}

bool Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1);
  if (!(fs & KC_VIRTUALKEY)) return false;
  USHORT command = KeyCommand(Vertical(hwnd), SHORT2FROMMP(mp2));
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!command || !s || !Active(hwnd, *s)) return false;
  if (fs & KC_KEYUP) {
    // A key-up without a key-down on record, as after a loss of focus, is taken but sends no
    // SB_ENDSCROLL. Repeated key-downs send one command each and share a single end.
    if (!(s->flags & kScrollKeyDown)) return true;
    s->flags &= ~kScrollKeyDown;
    SaveWordsRecord(hwnd, *s);
    Tell(hwnd, SB_ENDSCROLL, s->range.pos);
    return true;
  }
  s->flags |= kScrollKeyDown;
  SaveWordsRecord(hwnd, *s);
  Tell(hwnd, command, s->range.pos);
  return true;
}

void Focus(HWND hwnd, bool gained) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s) return;
  HAB hab = WinQueryAnchorBlock(hwnd);
  if (gained) {
    s->flags |= kScrollFocused | kScrollFocusPhase;
    WinStartTimer(hab, hwnd, TID_CURSOR, ULONG(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE)));
  } else {
    // The key flag goes too, so that a key released after the focus has left and returned does not
    // end a scroll twice.
    s->flags &= ~(kScrollFocused | kScrollFocusPhase | kScrollKeyDown);
    WinStopTimer(hab, hwnd, TID_CURSOR);
  }
  SaveWordsRecord(hwnd, *s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Blink(HWND hwnd) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s || !(s->flags & kScrollFocused)) return;
  s->flags ^= kScrollFocusPhase;
  SaveWordsRecord(hwnd, *s);
  // The blink needs only the thumb repainted, not the whole bar.
  RECTL thumb = GeometryOf(hwnd, *s, s->range.pos).thumb;
  WinInvalidateRect(hwnd, &thumb, FALSE);
}

// Applies a change of range, position or thumb size; repaints only when something changed.
template <class Change>
MRESULT Update(HWND hwnd, Change change) {
  auto s = LoadWordsRecord<ScrollBarState>(hwnd);
  if (!s) return MRFROMLONG(FALSE);
  // A copy, since `change` edits the record in place. Held part and trackPos are not touched, so
  // the owner can set values during a drag.
  ScrollRange before = s->range;
  change(s->range);
  ScrollRange& r = s->range;
  if (r.first == before.first && r.last == before.last && r.pos == before.pos &&
      r.visible == before.visible && r.total == before.total)
    return MRFROMLONG(TRUE);
  SaveWordsRecord(hwnd, *s);
  Repaint(hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY ScrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return Create(hwnd, mp1);
    case WM_PAINT:
      Paint(hwnd);
      return nullptr;
    case WM_BUTTON1DOWN:
    // A quick second click arrives as a double click; handled as a press, it scrolls again.
    case WM_BUTTON1DBLCLK:
      Press(hwnd, mp1);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      Track(hwnd, mp1);
      break;  // the default sets the pointer
    case WM_BUTTON1UP:
      Release(hwnd);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == TID_SCROLL) {
        Repeat(hwnd);
        return nullptr;
      }
      if (SHORT1FROMMP(mp1) == TID_CURSOR) {
        Blink(hwnd);
        return nullptr;
      }
      break;
    case WM_CHAR:
      if (Key(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_SETFOCUS:
      Focus(hwnd, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_SCROLL);
      WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, TID_CURSOR);
      break;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_SCROLLBAR);
    case SBM_SETSCROLLBAR:
      return Update(hwnd, [&](ScrollRange& r) {
        // The low word of mp2 is the first limit, the high word the last; the thumb size stays as
        // it was.
        r = Normalised(SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT1FROMMP(mp2)), SHORT(SHORT2FROMMP(mp2)),
                       r.visible, r.total);
      });
    case SBM_SETPOS:
      return Update(hwnd, [&](ScrollRange& r) {
        r.pos = std::clamp(SHORT(SHORT1FROMMP(mp1)), r.first, r.last);
      });
    case SBM_QUERYPOS: {
      auto s = LoadWordsRecord<ScrollBarState>(hwnd);
      // During a drag this is still the owner's position; the dragged one comes with
      // SB_SLIDERTRACK.
      return MRFROMSHORT(s ? s->range.pos : 0);
    }
    case SBM_QUERYRANGE: {
      auto s = LoadWordsRecord<ScrollBarState>(hwnd);
      return s ? MRFROM2SHORT(s->range.first, s->range.last) : MRFROMLONG(0);
    }
    case SBM_SETTHUMBSIZE:
      return Update(hwnd, [&](ScrollRange& r) {
        r.visible = std::max<SHORT>(SHORT(SHORT1FROMMP(mp1)), 0);
        r.total = std::max<SHORT>(SHORT(SHORT2FROMMP(mp1)), 0);
      });
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Registration {
  Registration() {
    // The window words must hold a whole ScrollBarState. CS_SIZEREDRAW repaints the bar on a new
    // size, because its geometry is worked out from the window rectangle.
    RegisterControlClass(kScrollBarClass, ScrollBarProc, CS_SIZEREDRAW,
                         ControlWordsFor(sizeof(ScrollBarState)));
  }
} gRegistration;

}  // namespace

// The thumb position is separate from the record, so a caller can ask for the geometry at a
// position other than range.pos.
ScrollGeometry GeometryOf(HWND hwnd, const ScrollBarState& s, SHORT thumbPos) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  return MakeScrollGeometry(rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, Vertical(hwnd),
                            s.range, thumbPos);
}

}  // namespace pm::controls
