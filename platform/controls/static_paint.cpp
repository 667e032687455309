// How statics look: text laid out by its DT_ flags over the background, a group box's etched
// frame with its title, icons, and the filled, halftoned and framed rectangles.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "controls/control_base.h"
#include "controls/static.h"

namespace pm::controls {
namespace {

constexpr ULONG kTextFlags = DT_UNDERSCORE | DT_STRIKEOUT | DT_EXTERNALLEADING | DT_CENTER |
                             DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_HALFTONE | DT_MNEMONIC |
                             DT_WORDBREAK | DT_ERASERECT;
constexpr ULONG kVertical = DT_VCENTER | DT_BOTTOM;
constexpr LONG kGroupIndent = 6;  // from the group box's left edge to its title
constexpr LONG kGroupTitlePad = 2;

LONG LineHeight(HPS hps, ULONG flags) {
  FONTMETRICS fm{};
  if (!GpiQueryFontMetrics(hps, sizeof fm, &fm)) return 0;
  return fm.lMaxAscender + fm.lMaxDescender +
         ((flags & DT_EXTERNALLEADING) ? fm.lExternalLeading : 0);
}

struct TextLine {
  size_t start;
  size_t length;
  LONG width;
};

// The lines the text breaks into in `width` pels: at its line ends, and with DT_WORDBREAK where
// the next word would not fit, as WinDrawText takes them.
std::vector<TextLine> BreakLines(HPS hps, const std::string& text, ULONG flags, LONG width) {
  std::vector<TextLine> lines;
  ULONG query = (flags & ~(kVertical | DT_ERASERECT)) | DT_QUERYEXTENT;
  size_t at = 0;
  // Every pass consumes at least one character, so this ends; the cap guards the arithmetic.
  for (size_t pass = 0; pass <= text.size(); ++pass) {
    RECTL box{0, 0, width, 0x7fff};
    LONG consumed = WinDrawText(hps, LONG(text.size() - at), text.data() + at, &box, 0, 0, query);
    if (consumed <= 0) break;
    lines.push_back({at, size_t(consumed), box.xRight - box.xLeft});
    at += size_t(consumed);
    if (at >= text.size()) break;
  }
  return lines;
}

// Only a word-breaking static draws several lines, as PM's does: without DT_WORDBREAK the text
// is one line, the one up to its first line end (CR, LF), which is all WinDrawText draws.
bool NeedsLines(const std::string&, ULONG flags) {
  return flags & DT_WORDBREAK;
}

void PaintText(HWND hwnd, HPS hps, RECTL rect, ULONG style) {
  std::string text = ControlText(hwnd);
  ULONG flags = StaticTextFlags(style) & ~ULONG(DT_ERASERECT);
  if (style & WS_DISABLED) flags |= DT_HALFTONE;
  LONG fore = PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT);
  LONG back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  WinFillRect(hps, &rect, back);
  if (!NeedsLines(text, flags)) {
    WinDrawText(hps, LONG(text.size()), text.data(), &rect, fore, back, flags);
    return;
  }
  // Several lines: the block of them is placed by the vertical flags, each line by the
  // horizontal ones.
  LONG height = LineHeight(hps, flags);
  std::vector<TextLine> lines = BreakLines(hps, text, flags, rect.xRight - rect.xLeft);
  LONG block = height * LONG(lines.size());
  LONG top = rect.yTop;
  if (flags & DT_BOTTOM) top = rect.yBottom + block;
  if (flags & DT_VCENTER) top = rect.yTop - (rect.yTop - rect.yBottom - block) / 2;
  ULONG lineFlags = flags & ~(kVertical | DT_WORDBREAK);
  for (const TextLine& line : lines) {
    if (top <= rect.yBottom) break;
    RECTL box{rect.xLeft, top - height, rect.xRight, top};
    std::string_view part(text.data() + line.start, line.length);
    // The line end and the blanks at a break are not drawn, so that they do not shift the line.
    while (!part.empty() && (part.back() == '\n' || part.back() == '\r' || part.back() == ' '))
      part.remove_suffix(1);
    WinDrawText(hps, LONG(part.size()), part.data(), &box, fore, back, lineFlags);
    top -= height;
  }
}

void PaintGroupBox(HWND hwnd, HPS hps, const RECTL& rect, ULONG style) {
  std::string text = ControlText(hwnd);
  LONG height = LineHeight(hps, 0);
  LONG frameTop = rect.yTop - height / 2;
  // An etched line: dark, with a light one beside it.
  DrawFrame(hps, RECTL{rect.xLeft, rect.yBottom + 1, rect.xRight - 1, frameTop}, SYSCLR_BUTTONDARK);
  DrawFrame(hps, RECTL{rect.xLeft + 1, rect.yBottom, rect.xRight, frameTop - 1},
            SYSCLR_BUTTONLIGHT);
  if (text.empty()) return;
  LONG fore = PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT);
  LONG back = PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  ULONG flags = DT_LEFT | DT_TOP | DT_MNEMONIC | ((style & WS_DISABLED) ? DT_HALFTONE : 0);
  LONG width = MeasureText(hps, WithoutMnemonic(text)).cx;
  RECTL title{rect.xLeft + kGroupIndent, rect.yTop - height,
              std::min(rect.xRight, rect.xLeft + kGroupIndent + width + 2 * kGroupTitlePad),
              rect.yTop};
  WinFillRect(hps, &title, back);
  RECTL textBox = Inset(title, kGroupTitlePad, 0);
  WinDrawText(hps, LONG(text.size()), text.data(), &textBox, fore, back, flags);
}

void PaintImage(HWND hwnd, HPS hps, RECTL rect, const StaticState& s, ULONG style) {
  WinFillRect(
      hps, &rect,
      PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
  if (!s.image) return;
  SIZEL size = ImageSize(s.image);
  LONG x = rect.xLeft + (rect.xRight - rect.xLeft - size.cx) / 2;
  LONG y = rect.yBottom + (rect.yTop - rect.yBottom - size.cy) / 2;
  WinDrawPointer(hps, x, y, s.image, (style & WS_DISABLED) ? DP_HALFTONED : DP_NORMAL);
}

LONG Foreground(HWND hwnd) {
  return PresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWFRAME);
}
LONG Background(HWND hwnd) {
  return PresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_WINDOW);
}

// A one-pel frame of alternate pels.
void DrawHalftoneFrame(HPS hps, const RECTL& rect, LONG color) {
  if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom) return;
  FillHalftone(hps, RECTL{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1}, color);
  FillHalftone(hps, RECTL{rect.xLeft, rect.yTop - 1, rect.xRight, rect.yTop}, color);
  FillHalftone(hps, RECTL{rect.xLeft, rect.yBottom, rect.xLeft + 1, rect.yTop}, color);
  FillHalftone(hps, RECTL{rect.xRight - 1, rect.yBottom, rect.xRight, rect.yTop}, color);
}

}  // namespace

ULONG StaticTextFlags(ULONG style) {
  ULONG flags = style & kTextFlags;
  if ((flags & DT_CENTER) && (flags & DT_RIGHT)) flags &= ~ULONG(DT_RIGHT);
  if ((flags & DT_VCENTER) && (flags & DT_BOTTOM)) flags &= ~ULONG(DT_BOTTOM);
  return flags;
}

void PaintStatic(HWND hwnd, HPS hps, const StaticState& s, ULONG style) {
  UseRgb(hps);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  switch (StaticType(style)) {
    case SS_TEXT:
      PaintText(hwnd, hps, rect, style);
      break;
    case SS_GROUPBOX:
      PaintGroupBox(hwnd, hps, rect, style);
      break;
    case SS_ICON:
    case SS_SYSICON:
    case SS_BITMAP:
      PaintImage(hwnd, hps, rect, s, style);
      break;
    case SS_FGNDRECT:
      WinFillRect(hps, &rect, Foreground(hwnd));
      break;
    case SS_BKGNDRECT:
      WinFillRect(hps, &rect, Background(hwnd));
      break;
    case SS_HALFTONERECT:
      WinFillRect(hps, &rect, Background(hwnd));
      FillHalftone(hps, rect, Foreground(hwnd));
      break;
    case SS_FGNDFRAME:
      DrawFrame(hps, rect, Foreground(hwnd));
      break;
    case SS_BKGNDFRAME:
      DrawFrame(hps, rect, Background(hwnd));
      break;
    case SS_HALFTONEFRAME:
      DrawHalftoneFrame(hps, rect, Foreground(hwnd));
      break;
    default:
      break;  // a type PM does not define draws nothing
  }
}

SIZEL StaticFitSize(HWND hwnd, const StaticState& s, ULONG style, LONG width) {
  if (StaticShowsImage(style)) return ImageSize(s.image);
  if (StaticType(style) != SS_TEXT) return {width, 0};
  HPS hps = WinGetPS(hwnd);
  if (!hps) return {width, 0};
  std::string text = ControlText(hwnd);
  ULONG flags = StaticTextFlags(style);
  LONG height = LineHeight(hps, flags);
  SIZEL size{0, height};
  if (!NeedsLines(text, flags)) {
    RECTL box{0, 0, 0x7fff, 0x7fff};
    WinDrawText(hps, LONG(text.size()), text.data(), &box, 0, 0, flags | DT_QUERYEXTENT);
    size.cx = box.xRight - box.xLeft;
  } else {
    // A word-breaking text keeps its width and takes the height of its lines in it; without a
    // width to keep, the longest line sets it.
    LONG limit = width > 0 ? width : 0x7fff;
    std::vector<TextLine> lines = BreakLines(hps, text, flags, limit);
    for (const TextLine& line : lines) size.cx = std::max(size.cx, line.width);
    if (width > 0) size.cx = width;
    size.cy = height * LONG(std::max<size_t>(lines.size(), 1));
  }
  WinReleasePS(hps);
  return size;
}

}  // namespace pm::controls
