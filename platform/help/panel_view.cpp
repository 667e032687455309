/*
 * Draws one help panel in its own window and scrolls it by whole lines. Show stores the panel and
 * marks the layout stale; the lines are broken later, when Paint or LineCount calls Layout with a
 * presentation space to measure text. laidWidth_ is the width the lines were made for, and -1
 * forces a new layout. Proc finds the view through the window pointer, and scrolling changes top_
 * and invalidates the window for Paint.
 */
#include "help/panel_view.h"

#include <algorithm>
#include <cstring>

#include "help/help_fonts.h"

namespace pm::help {
namespace {

constexpr LONG kMargin = 8;

PanelView* ViewOf(HWND hwnd) {
  return static_cast<PanelView*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

}  // namespace

void PanelView::Register(HAB hab) {
  WinRegisterClass(hab, kClass, Proc, CS_SIZEREDRAW, sizeof(PVOID));
}

PanelView::PanelView(HWND parent, ULONG id) {
  hwnd_ =
      WinCreateWindow(parent, kClass, "", 0, 0, 0, 0, 0, parent, HWND_TOP, id, nullptr, nullptr);
  if (!hwnd_) return;
  // Until this is set Proc finds no view, so messages sent during creation are handled without
  // one.
  WinSetWindowPtr(hwnd_, QWL_USER, this);
  WinSetPresParam(hwnd_, PP_FONTNAMESIZE, ULONG(std::strlen(kHelpFont) + 1),
                  const_cast<char*>(kHelpFont));
}

void PanelView::Show(const Panel& panel, const std::string& headingPrefix) {
  panel_ = &panel;
  prefix_ = headingPrefix;
  // The width may be unchanged while the panel is new, so the cached width is dropped to make
  // Layout run.
  laidWidth_ = -1;
  top_ = 0;
  WinSetWindowText(hwnd_, PanelText(panel, prefix_).c_str());
  WinInvalidateRect(hwnd_, nullptr, FALSE);
}

LONG PanelView::LineCount() {
  HPS hps = WinGetPS(hwnd_);
  if (!hps) return 0;
  Layout(hps);
  WinReleasePS(hps);
  return LONG(lines_.size());
}

void PanelView::Layout(HPS hps) {
  RECTL r;
  WinQueryWindowRect(hwnd_, &r);
  if (!panel_ || r.xRight == laidWidth_) return;
  HelpFonts fonts(hps);
  lineHeight_ = fonts.LineHeight();
  PageMetrics m;
  m.width = r.xRight;
  m.margin = kMargin;
  m.indent = 3 * fonts.AverageWidth();
  m.measure = [&](std::string_view text, Style style) { return fonts.Width(text, style); };
  lines_ = LayOutPanel(*panel_, m, prefix_);
  laidWidth_ = r.xRight;
  // Needs the new lineHeight_. A wider page can take fewer lines: if 60 shrink to 40 with 11
  // visible, top_ is at most 29.
  top_ = std::clamp<LONG>(top_, 0, std::max<LONG>(0, LONG(lines_.size()) - VisibleLines()));
}

LONG PanelView::VisibleLines() {
  RECTL r;
  WinQueryWindowRect(hwnd_, &r);
  // A height of 200 with lines of 16 gives (200 - 16) / 16 = 11; even a window of no height counts
  // as 1.
  return std::max<LONG>(1, (r.yTop - 2 * kMargin) / std::max<LONG>(1, lineHeight_));
}

void PanelView::Paint() {
  RECTL area;
  HPS hps = WinBeginPaint(hwnd_, NULLHANDLE, &area);
  if (!hps) return;
  RECTL r;
  WinQueryWindowRect(hwnd_, &r);
  WinFillRect(hps, &area, SYSCLR_HELPBACKGROUND);
  Layout(hps);
  HelpFonts fonts(hps);
  LONG y = r.yTop - kMargin;
  for (size_t i = size_t(top_); i < lines_.size() && y - fonts.LineHeight() > 0; ++i) {
    // y is the line's top and grows upward, so the baseline is one descender above its bottom.
    LONG baseline = y - fonts.LineHeight() + fonts.Descender();
    for (const Piece& p : lines_[i].pieces) {
      if (p.text.empty()) continue;
      fonts.Use(p.style);
      POINTL at{p.x, baseline};
      GpiCharStringAt(hps, &at, LONG(p.text.size()), p.text.data());
    }
    y -= fonts.LineHeight();
  }
  // Where the page stands in the panel, as a thin bar on the right.
  LONG visible = VisibleLines(), total = LONG(lines_.size());
  if (total > visible) {
    LONG height = r.yTop - 2;
    // With yTop 202, 50 lines, 10 visible and top_ 20, the bar runs from 201 - 120 = 81 up to 201
    // - 80 = 121.
    RECTL bar{r.xRight - 4, 1 + height - height * (top_ + visible) / total, r.xRight - 1,
              1 + height - height * top_ / total};
    WinFillRect(hps, &bar, SYSCLR_BUTTONDARK);
  }
  WinEndPaint(hps);
}

void PanelView::ScrollTo(LONG line) {
  LONG last = std::max<LONG>(0, LineCount() - VisibleLines());
  line = std::clamp<LONG>(line, 0, last);
  if (line == top_) return;
  top_ = line;
  WinInvalidateRect(hwnd_, nullptr, FALSE);
}

bool PanelView::Key(USHORT flags, USHORT vkey) {
  if (!(flags & KC_VIRTUALKEY) || (flags & (KC_KEYUP | KC_ALT))) return false;
  // One line less than fits, so a line of the old page stays in view.
  LONG page = std::max<LONG>(1, VisibleLines() - 1);
  switch (vkey) {
    case VK_UP:
      ScrollTo(top_ - 1);
      return true;
    case VK_DOWN:
      ScrollTo(top_ + 1);
      return true;
    case VK_PAGEUP:
      ScrollTo(top_ - page);
      return true;
    case VK_PAGEDOWN:
      ScrollTo(top_ + page);
      return true;
    case VK_HOME:
      ScrollTo(0);
      return true;
    case VK_END:
      ScrollTo(LineCount());
      return true;
    default:
      return false;
  }
}

MRESULT EXPENTRY PanelView::Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PanelView* view = ViewOf(hwnd);
  switch (msg) {
    case WM_PAINT:
      if (!view) break;
      view->Paint();
      return nullptr;
    case WM_SIZE:
      if (view) view->laidWidth_ = -1;
      break;
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (view && view->Key(SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
      // The help window's own keys (Esc, Backspace, F1, ...) are its owner's.
      return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), msg, mp1, mp2);
    case WM_DESTROY:
      if (view) view->hwnd_ = 0;
      // The view object is not deleted here; clearing the pointer keeps later messages from
      // reaching it.
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::help
