// WinDrawText: one line of text placed in a rectangle, with PM's alignment, word breaking,
// mnemonic, erasing and halftone.
#include <pm/pmgpi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gpi/pres_space.h"
#include "gpi/raster.h"
#include "gpi/text_run.h"

using namespace pm;
using namespace pm::gpi;

namespace {

constexpr ULONG kKnownFlags = DT_QUERYEXTENT | DT_UNDERSCORE | DT_STRIKEOUT | DT_TEXTATTRS |
                              DT_EXTERNALLEADING | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM |
                              DT_HALFTONE | DT_MNEMONIC | DT_WORDBREAK | DT_ERASERECT;

int64_t FloorHalf(int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The line to draw: the text up to its first line end, without the mnemonic marker. `source`
// maps each shown character (and the end) back to its place in the caller's text.
struct Line {
  std::string shown;
  std::vector<size_t> source;
  size_t length = 0;    // characters of the caller's text up to the line end
  size_t consumed = 0;  // ... including the line end (CR, LF or CR LF)
  long mnemonic = -1;   // index in `shown` of the underlined character
};

Line TakeLine(std::string_view text, bool mnemonics) {
  Line line;
  size_t end = text.find_first_of("\r\n");
  line.length = end == std::string_view::npos ? text.size() : end;
  line.consumed = line.length;
  if (end != std::string_view::npos) {
    line.consumed += 1;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') line.consumed += 1;
  }
  bool marked = false;
  for (size_t i = 0; i < line.length; ++i) {
    if (mnemonics && !marked && text[i] == '~') {
      marked = true;
      if (i + 1 < line.length) line.mnemonic = long(line.shown.size());
      continue;
    }
    line.shown.push_back(text[i]);
    line.source.push_back(i);
  }
  line.source.push_back(line.length);
  return line;
}

// How many shown characters go on the line: the whole words that fit in `width` (at least the
// first word, so that a caller looping over the text always gets on).
size_t FitWords(const std::string& shown, const TextRun& run, int64_t width) {
  if (run.Width() <= width) return shown.size();
  size_t fit = 0;
  for (size_t i = 0; i <= shown.size(); ++i) {
    bool wordEnd = i == shown.size() || (shown[i] == ' ' && i > 0 && shown[i - 1] != ' ');
    if (!wordEnd) continue;
    if (run.x[i] > width) break;
    fit = i;
  }
  if (fit == 0) {
    fit = shown.find_first_not_of(' ');
    fit = fit == std::string::npos ? shown.size() : shown.find(' ', fit);
    if (fit == std::string::npos) fit = shown.size();
  }
  return fit;
}

}  // namespace

extern "C" {

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
  return WithPS(hps, LONG(0), [&](PresSpace& ps) -> LONG {
    if (!prcl || cchText < -1 || (cchText != 0 && !lpchText))
      return Fail(PMERR_INVALID_PARAMETERS, LONG(0));
    if ((flCmd & ~kKnownFlags) || ((flCmd & DT_CENTER) && (flCmd & DT_RIGHT)) ||
        ((flCmd & DT_VCENTER) && (flCmd & DT_BOTTOM)))
      return Fail(PMERR_INVALID_FLAG, LONG(0));
    std::string_view text =
        cchText == -1 ? std::string_view(lpchText) : std::string_view(lpchText, size_t(cchText));

    const ActiveFont* active = ps.Font();
    if (!active) return LONG(0);
    const FontRequest& request = ps.CurrentRequest();
    const FontMeasures& m = active->font->Measures();
    Line line = TakeLine(text, flCmd & DT_MNEMONIC);
    TextRun run = LayOut(active->font, request.codePage, line.shown);
    RECTL rect = *prcl;
    int64_t rectWidth = int64_t(rect.xRight) - rect.xLeft;
    size_t shownCount = line.shown.size();
    size_t consumed = line.consumed;
    if ((flCmd & DT_WORDBREAK) && run.Width() > rectWidth) {
      shownCount = FitWords(line.shown, run, rectWidth);
      // The blanks after the last word drawn are taken too, so the next line starts on a word.
      size_t next = shownCount;
      while (next < line.shown.size() && line.shown[next] == ' ') ++next;
      consumed = line.source[next];
      run.Truncate(shownCount);
    }
    int64_t width = run.Width();

    int64_t leading = (flCmd & DT_EXTERNALLEADING) ? m.externalLeading : 0;
    int64_t lineHeight = m.ascender + m.descender + leading;
    int64_t baseline;
    if (flCmd & DT_BOTTOM)
      baseline = int64_t(rect.yBottom) + m.descender;
    else if (flCmd & DT_VCENTER)
      baseline =
          rect.yBottom + FloorHalf(int64_t(rect.yTop) - rect.yBottom - lineHeight) + m.descender;
    else
      baseline = int64_t(rect.yTop) - leading - m.ascender;
    int64_t x;
    if (flCmd & DT_RIGHT)
      x = int64_t(rect.xRight) - width;
    else if (flCmd & DT_CENTER)
      x = rect.xLeft + FloorHalf(rectWidth - width);
    else
      x = rect.xLeft;

    if (flCmd & DT_QUERYEXTENT) {
      auto limit = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
      *prcl = RECTL{limit(x), limit(baseline - m.descender), limit(x + width),
                    limit(baseline + m.ascender + leading)};
      return LONG(consumed);
    }

    LONG foreAttr = (flCmd & DT_TEXTATTRS) ? ps.color : clrFore;
    LONG backAttr = (flCmd & DT_TEXTATTRS) ? ps.backColor : clrBack;
    auto fore = ps.ForegroundPen(foreAttr, FM_OVERPAINT);
    auto back = ps.BackgroundPen(backAttr, BM_OVERPAINT);
    if (!fore) return Fail(PMERR_INV_COLOR_ATTR, LONG(0));
    if (!back) return Fail(PMERR_INV_BACKGROUND_COL_ATTR, LONG(0));
    fore->halftone = flCmd & DT_HALFTONE;

    // The text is clipped to the rectangle as well as to the PS.
    gfx::Box box = ps.DeviceBox(rect);
    gfx::Region clip(ps.Clip());
    clip.Intersect(box);
    int64_t dx = ps.DeviceX(0), dy = ps.DeviceY(0);
    gfx::Painter painter(ps.surface, clip);
    if (flCmd & DT_ERASERECT) painter.FillBox(box, *back);
    if (!clip.Empty()) {
      DrawRun(painter, run, dx + x, dy + baseline, *fore);
      DrawDecorations(painter, m, dx + x, width, dy + baseline,
                      (flCmd & DT_UNDERSCORE) || request.underscore,
                      (flCmd & DT_STRIKEOUT) || request.strikeout, *fore);
      if (line.mnemonic >= 0 && size_t(line.mnemonic) < shownCount) {
        size_t i = size_t(line.mnemonic);
        DrawDecorations(painter, m, dx + x + run.x[i], run.x[i + 1] - run.x[i], dy + baseline, true,
                        false, *fore);
      }
    }
    return LONG(consumed);
  });
}

}  // extern "C"
