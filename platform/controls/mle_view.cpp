// What a multi-line entry field shows: its lines laid out for the window, scrolling with the
// scroll bars, and painting the text, the selection and the cursor.
#include <algorithm>

#include "controls/control_base.h"
#include "controls/listbox_area_ps.h"
#include "controls/mle.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"

namespace pm::controls {
namespace {

constexpr LONG kCursorWidth = 2;

// Division that rounds down for negative a too; b must be positive. FloorDiv(-1, 16) is -1 where
// plain division gives 0, so a point just above the text falls in row -1 and not in row 0.
LONG FloorDiv(LONG a, LONG b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where the text of a line starts, x in window coordinates.
LONG TextLeft(const Mle& mle) {
  // Scrolling right by xOffset moves the text left, possibly beyond the window's edge.
  return TextArea(mle).xLeft + kMleMargin - mle.xOffset;
}

// A format rectangle that limits the width sets the wrap width; otherwise it is the text area
// without its two margins. The result is at least 1, even for a window that has no size yet.
LONG WrapWidth(const Mle& mle) {
  if (!(mle.formatFlags & MLFFMTRECT_MATCHWINDOW) && (mle.formatFlags & MLFFMTRECT_LIMITHORZ))
    return std::max<LONG>(1, mle.formatRect.xRight - mle.formatRect.xLeft);
  RECTL area = TextArea(mle);
  return std::max<LONG>(1, area.xRight - area.xLeft - 2 * kMleMargin);
}

size_t MaxTopLine(const Mle& mle) {
  size_t lines = mle.layout.LineCount(), shown = LinesShown(mle);
  // With 10 lines and room for 4 the last top line is 6. The comparison also keeps the unsigned
  // subtraction from wrapping when everything fits.
  return lines > shown ? lines - shown : 0;
}

LONG MaxXOffset(const Mle& mle) {
  RECTL area = TextArea(mle);
  return std::max<LONG>(0, mle.layout.MaxWidth() + 2 * kMleMargin - (area.xRight - area.xLeft));
}

void EnableScrollBar(HWND sb, bool enable) {
  if (bool(WinIsWindowEnabled(sb)) != enable) WinEnableWindow(sb, enable);
}

void DrawBorder(HPS hps, const RECTL& win) {
  DrawBevel(hps, win, false);
  // The frame lies one pel inside the bevel. A rectangle's right and top edges are exclusive while
  // GpiBox draws through its corner, hence the further -1 below.
  RECTL inner{win.xLeft + 1, win.yBottom + 1, win.xRight - 1, win.yTop - 1};
  if (inner.xRight <= inner.xLeft || inner.yTop <= inner.yBottom) return;
  GpiSetColor(hps, SYSCLR_WINDOWFRAME);
  POINTL from{inner.xLeft, inner.yBottom}, to{inner.xRight - 1, inner.yTop - 1};
  GpiMove(hps, &from);
  GpiBox(hps, DRO_OUTLINE, &to, 0, 0);
}

// One line of text: runs of characters between tabs and selection edges, the selected ones on
// the highlight colour.
void DrawLine(const Mle& mle, HPS hps, size_t index, LONG left, LONG top) {
  const MleLine& line = mle.layout.Line(index);
  const std::string& text = mle.text;
  size_t selMin = SelMin(mle), selMax = SelMax(mle);
  // Window coordinates grow upwards, so the bottom of the line is the smaller value.
  LONG bottom = top - LineHeight(mle);
  LONG baseline = top - mle.font.ascender;
  LONG x = 0;
  size_t i = line.start, end = line.start + line.length;
  while (i < end) {
    bool selected = i >= selMin && i < selMax;
    size_t runEnd = i;
    LONG runX = x;
    if (text[i] == '\t') {
      // A tab's width depends on where it starts, so the layout is asked for it. Other characters
      // have a fixed advance, which the loop below adds up.
      x += mle.layout.XOf(text, index, i + 1) - mle.layout.XOf(text, index, i);
      runEnd = i + 1;
    } else {
      // A run ends at a tab or where the selection starts or stops: with 2 to 4 selected, "abcdef"
      // is drawn as ab, cd and ef, each in one colour.
      while (runEnd < end && text[runEnd] != '\t' &&
             (runEnd >= selMin && runEnd < selMax) == selected) {
        x += mle.font.advance[static_cast<unsigned char>(text[runEnd])];
        ++runEnd;
      }
    }
    // The highlight has to be filled before the characters are drawn, or it would cover them. A
    // tab gets the highlight alone.
    if (selected) {
      RECTL r{left + runX, bottom, left + x, top};
      WinFillRect(hps, &r, SYSCLR_HILITEBACKGROUND);
    }
    if (text[i] != '\t') {
      GpiSetColor(hps, selected ? SYSCLR_HILITEFOREGROUND : mle.textColor);
      POINTL at{left + runX, baseline};
      GpiCharStringAt(hps, &at, LONG(runEnd - i), text.data() + i);
    }
    i = runEnd;
  }
  // A selected line end shows as a blank's width of highlight.
  if (line.hard && end >= selMin && end < selMax) {
    RECTL r{left + x, bottom, left + x + mle.font.advance[' '], top};
    WinFillRect(hps, &r, SYSCLR_HILITEBACKGROUND);
  }
}

}  // namespace

// The window without border and scroll bars, in window coordinates. Layout, painting, scrolling
// and hit testing all start from this rectangle, so they stay aligned when the border or the bars
// take up room.
RECTL TextArea(const Mle& mle) {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(mle.hwnd, &r);
  if (MleStyle(mle.hwnd) & MLS_BORDER) {
    r.xLeft += kMleBorder;
    r.yBottom += kMleBorder;
    r.xRight -= kMleBorder;
    r.yTop -= kMleBorder;
  }
  if (mle.vscroll) r.xRight -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  if (mle.hscroll) r.yBottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  // In a window smaller than its border and bars the edges would cross; an empty rectangle is
  // given instead.
  r.xRight = std::max(r.xRight, r.xLeft);
  r.yTop = std::max(r.yTop, r.yBottom);
  return r;
}

LONG LineHeight(const Mle& mle) {
  // Callers divide by this height, so it must not be zero.
  return std::max<LONG>(1, mle.font.height);
}

size_t LinesShown(const Mle& mle) {
  RECTL area = TextArea(mle);
  // Just whole lines count: 100 pels at a height of 16 show 6. The minimum of 1 lets a page scroll
  // move even in a very low window.
  return size_t(std::max<LONG>(1, (area.yTop - area.yBottom) / LineHeight(mle)));
}

void MeasureMleFont(Mle& mle) {
  HPS hps = WinGetPS(mle.hwnd);
  bool ok = false;
  if (hps) {
    // The font has to be selected into the presentation space before it is measured there.
    SetUpPS(mle, hps);
    ok = MeasureFont(hps, &mle.font);
    WinReleasePS(hps);
  }
  // Without a presentation space, or when measuring fails, the metrics of the window's font stand
  // in.
  if (!ok) mle.font = MeasureWindowFont(mle.hwnd);
}

void SetUpPS(const Mle& mle, HPS hps) {
  if (!mle.fontSet) return;
  FATTRS attrs = mle.fattrs;
  // The character set is switched just when the font could be created; otherwise drawing goes on
  // with the one already set.
  if (GpiCreateLogFont(hps, nullptr, 1, &attrs) != GPI_ERROR) GpiSetCharSet(hps, 1);
}

// Breaks the text again and brings the view into line with it. The order matters: the scroll
// limits depend on the new line count and width, and the scroll bars on the corrected positions.
// Call it after a change of text, font, tab stop, wrap or size.
void Relayout(Mle& mle) {
  mle.layout.Build(mle.text, mle.font, mle.tabStop, mle.wrap, WrapWidth(mle));
  mle.topLine = std::min(mle.topLine, MaxTopLine(mle));
  mle.xOffset = mle.wrap ? 0 : std::clamp(mle.xOffset, LONG(0), MaxXOffset(mle));
  UpdateScrollBars(mle);
  Repaint(mle);
}

void PlaceScrollBars(Mle& mle) {
  RECTL win{0, 0, 0, 0};
  WinQueryWindowRect(mle.hwnd, &win);
  LONG edge = (MleStyle(mle.hwnd) & MLS_BORDER) ? kMleBorder : 0;
  LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  LONG cyh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  // Each bar is shortened by the thickness of the other, which leaves the corner between them
  // free; PaintMle fills it.
  LONG below = mle.hscroll ? cyh : 0, beside = mle.vscroll ? cxv : 0;
  constexpr ULONG kPlace = SWP_MOVE | SWP_SIZE | SWP_SHOW;
  if (mle.vscroll)
    WinSetWindowPos(mle.vscroll, HWND_TOP, win.xRight - edge - cxv, edge + below, cxv,
                    std::max<LONG>(0, win.yTop - 2 * edge - below), kPlace);
  if (mle.hscroll)
    WinSetWindowPos(mle.hscroll, HWND_TOP, edge, edge,
                    std::max<LONG>(0, win.xRight - 2 * edge - beside), cyh, kPlace);
}

void UpdateScrollBars(Mle& mle) {
  if (mle.vscroll) {
    size_t maxTop = MaxTopLine(mle);
    WinSendMsg(mle.vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(mle.topLine), MPFROM2SHORT(0, maxTop));
    // The thumb shows the ratio of visible lines to lines in total.
    WinSendMsg(mle.vscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(LinesShown(mle), mle.layout.LineCount()),
               nullptr);
    // With nothing to scroll the bar is disabled but stays in place, so the text area keeps its
    // size.
    EnableScrollBar(mle.vscroll, maxTop > 0);
  }
  if (mle.hscroll) {
    LONG maxX = mle.wrap ? 0 : MaxXOffset(mle);
    RECTL area = TextArea(mle);
    WinSendMsg(mle.hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(mle.xOffset), MPFROM2SHORT(0, maxX));
    WinSendMsg(mle.hscroll, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(area.xRight - area.xLeft,
                            std::max<LONG>(1, mle.layout.MaxWidth() + 2 * kMleMargin)),
               nullptr);
    EnableScrollBar(mle.hscroll, maxX > 0);
  }
}

// Takes a line number of any size, as it is cut to the last useful top line, so callers may add a
// page without checking. When nothing moves, there is no repaint and no notification.
void ScrollToLine(Mle& mle, size_t line) {
  line = std::min(line, MaxTopLine(mle));
  if (line == mle.topLine) return;
  mle.topLine = line;
  Repaint(mle);
  if (mle.vscroll) WinSendMsg(mle.vscroll, SBM_SETPOS, MPFROMSHORT(line), nullptr);
  // Comes last, when position and scroll bar already agree, since the owner can act on the
  // notification and even destroy the field.
  NotifyMle(mle, MLN_VSCROLL);
}

void ScrollToX(Mle& mle, LONG x) {
  // Negative or too large values are brought into range here, so callers can add and subtract
  // freely.
  x = mle.wrap ? 0 : std::clamp(x, LONG(0), MaxXOffset(mle));
  if (x == mle.xOffset) return;
  mle.xOffset = x;
  Repaint(mle);
  if (mle.hscroll) WinSendMsg(mle.hscroll, SBM_SETPOS, MPFROMSHORT(x), nullptr);
  NotifyMle(mle, MLN_HSCROLL);
}

void ShowCursor(Mle& mle) {
  size_t line = mle.layout.LineOf(size_t(mle.cursor));
  size_t shown = LinesShown(mle);
  if (line < mle.topLine)
    ScrollToLine(mle, line);
  else if (line >= mle.topLine + shown)
    ScrollToLine(mle, line - shown + 1);
  // Scrolling notifies the owner, which may have destroyed the field by now. Wrapped text does not
  // scroll sideways.
  if (mle.dead || mle.wrap) return;
  RECTL area = TextArea(mle);
  LONG width = area.xRight - area.xLeft - 2 * kMleMargin;
  LONG x = mle.layout.XOf(mle.text, line, size_t(mle.cursor));
  // Sideways the view jumps by a third of its width, so that typing on does not scroll at
  // every character.
  if (x < mle.xOffset)
    ScrollToX(mle, x - width / 3);
  else if (x + kCursorWidth > mle.xOffset + width)
    ScrollToX(mle, x + kCursorWidth - width + width / 3);
}

void OnMleScrollBar(Mle& mle, bool vertical, MPARAM mp2) {
  // Read as signed, so a negative slider position can be recognised.
  SHORT pos = SHORT(SHORT1FROMMP(mp2));
  USHORT cmd = SHORT2FROMMP(mp2);
  if (vertical) {
    size_t page = LinesShown(mle), top = mle.topLine;
    switch (cmd) {
      case SB_LINEUP:
        // The top line is unsigned, so going up from 0 must be caught before the subtraction;
        // going down past the end is cut by ScrollToLine.
        ScrollToLine(mle, top ? top - 1 : 0);
        break;
      case SB_LINEDOWN:
        ScrollToLine(mle, top + 1);
        break;
      case SB_PAGEUP:
        ScrollToLine(mle, top > page ? top - page : 0);
        break;
      case SB_PAGEDOWN:
        ScrollToLine(mle, top + page);
        break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION:
        ScrollToLine(mle, size_t(std::max<SHORT>(pos, 0)));
        break;
      default:
        break;
    }
    return;
  }
  RECTL area = TextArea(mle);
  LONG page = std::max<LONG>(1, area.xRight - area.xLeft);
  // At least one pel, so that a click on the arrow moves the text even if the font reports no
  // average width.
  LONG line = std::max<LONG>(1, mle.font.aveCharWidth);
  switch (cmd) {
    case SB_LINELEFT:
      ScrollToX(mle, mle.xOffset - line);
      break;
    case SB_LINERIGHT:
      ScrollToX(mle, mle.xOffset + line);
      break;
    case SB_PAGELEFT:
      ScrollToX(mle, mle.xOffset - page);
      break;
    case SB_PAGERIGHT:
      ScrollToX(mle, mle.xOffset + page);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      ScrollToX(mle, pos);
      break;
    default:
      break;
  }
}

void Repaint(Mle& mle) {
  // The cursor restarts in its visible phase after a change. This is done even while refresh is
  // off, so the state is right when painting resumes.
  mle.caretOn = mle.focused;
  if (mle.refreshOff) return;
  RECTL area = TextArea(mle);
  WinInvalidateRect(mle.hwnd, &area, FALSE);
}

// Where the cursor shows; false when its line is scrolled away.
bool CaretRect(const Mle& mle, RECTL* caret) {
  size_t line = mle.layout.LineOf(size_t(mle.cursor));
  // Must come before the subtraction below, which is unsigned and would wrap for a line above the
  // view.
  if (line < mle.topLine) return false;
  RECTL area = TextArea(mle);
  LONG h = LineHeight(mle);
  LONG top = area.yTop - LONG(line - mle.topLine) * h;
  LONG x = TextLeft(mle) + mle.layout.XOf(mle.text, line, size_t(mle.cursor));
  *caret = RECTL{x, top - h, x + kCursorWidth, top};
  // True as long as the line's top is above the lower edge, so the cursor also shows on a line
  // that is partly cut off.
  return top > area.yBottom;
}

void StartBlinking(Mle& mle) {
  mle.caretOn = true;
  WinStartTimer(WinQueryAnchorBlock(mle.hwnd), mle.hwnd, TID_CURSOR,
                ULONG(WinQuerySysValue(HWND_DESKTOP, SV_CURSORRATE)));
}

void StopBlinking(Mle& mle) {
  mle.caretOn = false;
  WinStopTimer(WinQueryAnchorBlock(mle.hwnd), mle.hwnd, TID_CURSOR);
}

void OnBlink(Mle& mle) {
  if (!mle.focused) return;
  mle.caretOn = !mle.caretOn;
  RECTL caret;
  // Just the cursor's rectangle is invalidated; PaintMle draws the text there again and inverts it
  // or not, depending on caretOn.
  if (!mle.refreshOff && CaretRect(mle, &caret)) WinInvalidateRect(mle.hwnd, &caret, FALSE);
}

// Paints in two steps: border and corner between WinBeginPaint and WinEndPaint, then the text
// through a presentation space of its own for the text area.
void PaintMle(Mle& mle) {
  gfx::Region update;
  {
    ArenaLock lock;
    // The update region is copied before WinBeginPaint, which clears it; the second step needs it
    // for its AreaPS. The lock is held just for the copy.
    if (win::WindowRecord* w = win::FindWindow(mle.hwnd)) update = win::UpdateRegion(*w);
  }
  RECTL bounds;
  HPS hps = WinBeginPaint(mle.hwnd, NULLHANDLE, &bounds);
  if (!hps) return;
  RECTL win{0, 0, 0, 0};
  WinQueryWindowRect(mle.hwnd, &win);
  if (MleStyle(mle.hwnd) & MLS_BORDER) DrawBorder(hps, win);
  if (mle.vscroll && mle.hscroll) {
    RECTL area = TextArea(mle);
    RECTL corner{area.xRight, area.yBottom - WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL),
                 area.xRight + WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), area.yBottom};
    WinFillRect(hps, &corner, SYSCLR_DIALOGBACKGROUND);
  }
  WinEndPaint(hps);
  // Leaves after WinEndPaint, so the window counts as painted and WM_PAINT does not come again and
  // again while refresh is off.
  if (mle.refreshOff) return;
  RECTL area = TextArea(mle);
  AreaPS ps(mle.hwnd, area, &update);
  if (!ps.Get()) return;
  SetUpPS(mle, ps.Get());
  WinFillRect(ps.Get(), &area, mle.backColor);
  LONG left = TextLeft(mle), h = LineHeight(mle);
  for (size_t line = mle.topLine; line < mle.layout.LineCount(); ++line) {
    LONG top = area.yTop - LONG(line - mle.topLine) * h;
    // Stops at the first line wholly below the area; one that is partly visible is still drawn.
    if (top <= area.yBottom) break;
    DrawLine(mle, ps.Get(), line, left, top);
  }
  RECTL caret;
  // Inverting works because the text beneath has just been drawn afresh; over an old cursor it
  // would erase it.
  if (mle.focused && mle.caretOn && CaretRect(mle, &caret)) WinInvertRect(ps.Get(), &caret);
}

size_t PosAtPoint(const Mle& mle, LONG x, LONG y) {
  RECTL area = TextArea(mle);
  // The top edge is exclusive, so the first pel row is yTop - 1. With a top of 100 and a height of
  // 16, y = 99 to 84 give row 0, y = 83 gives row 1 and y = 100 gives row -1.
  LONG row = FloorDiv(area.yTop - 1 - y, LineHeight(mle));
  // Points above or below the text go to the nearest line, which lets a drag beyond the window
  // continue. The bounds are valid since a layout has at least one line once Build has run.
  LONG line = std::clamp(LONG(mle.topLine) + row, LONG(0), LONG(mle.layout.LineCount()) - 1);
  return mle.layout.PosAt(mle.text, size_t(line), x - TextLeft(mle));
}

}  // namespace pm::controls
