// Text and fonts of presentation spaces: character strings, text boxes, font metrics, logical
// fonts, character sets and the char box.
#include <pm/pmgpi.h>

#include <algorithm>
#include <cstring>

#include "gpi/pres_space.h"
#include "gpi/raster.h"
#include "gpi/text_run.h"

using namespace pm;
using namespace pm::gpi;

namespace {

// Logical font ids run from 1 to this value; LCID_DEFAULT stands for the default font and lies
// outside that range.
constexpr LONG kMaxLcid = 254;

// Cuts a long name to FACESIZE - 1 bytes. Clearing the whole field first guarantees the
// terminating zero and leaves no stale bytes behind it.
void CopyName(CHAR (&dst)[FACESIZE], const std::string& src) {
  std::memset(dst, 0, sizeof dst);
  std::memcpy(dst, src.data(), std::min(src.size(), sizeof dst - 1));
}

// The common path of both string calls: check, lay out the run, fill the cells, draw letters and
// decorations, then move the current position to the end of the run. A count of zero is valid and
// needs no text pointer.
LONG CharString(PresSpace& ps, const POINTL& at, LONG count, PCCH text) {
  if (count < 0) return Fail(PMERR_INV_LENGTH_OR_COUNT, GPI_ERROR);
  if (count > 0 && !text) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
  if (!ValidPoint(at)) return Fail(PMERR_INV_COORDINATE, GPI_ERROR);
  auto fore = ps.ForegroundPen(ps.color, ps.mix);
  if (!fore) return Fail(PMERR_INV_COLOR_ATTR, GPI_ERROR);
  auto back = ps.BackgroundPen(ps.backColor, ps.backMix);
  if (!back) return Fail(PMERR_INV_BACKGROUND_COL_ATTR, GPI_ERROR);
  const ActiveFont* active = ps.Font();
  if (!active) return GPI_ERROR;
  const FontRequest& request = ps.CurrentRequest();
  TextRun run = LayOut(active->font, request.codePage, std::string_view(text, size_t(count)));
  const FontMeasures& m = active->font->Measures();
  int64_t x = ps.DeviceX(at.x), baseline = ps.DeviceY(at.y);
  {
    gfx::Painter painter(ps.surface, ps.Clip());
    // With an overpainting background mix the character cells are filled first.
    if (back->Draws() && run.Width() > 0) {
      // The right edge is capped at 2^30 so that it still fits in an int32_t when narrowed for the
      // box.
      int64_t x2 = std::min<int64_t>(x + run.Width(), int64_t(1) << 30);
      // Device y grows upward here: with a baseline of 100, a descender of 3 and an ascender of
      // 12, the cells reach from 97 to 112.
      painter.FillBox(gfx::Box{int32_t(x), int32_t(baseline - m.descender), int32_t(x2),
                               int32_t(baseline + m.ascender)},
                      *back);
    }
    // The letters must follow the cell fill, which would otherwise paint over them.
    DrawRun(painter, run, x, baseline, *fore);
    DrawDecorations(painter, m, x, run.Width(), baseline, request.underscore, request.strikeout,
                    *fore);
  }
  // The next GpiCharString carries on from here: a run 50 wide starting at (10, 20) leaves the
  // position at (60, 20). The cap keeps x from passing the coordinate limit at the end of a very
  // long run.
  ps.MoveTo(POINTL{LONG(std::min<int64_t>(int64_t(at.x) + run.Width(), kCoordLimit)), at.y});
  return GPI_OK;
}

}  // namespace

extern "C" {

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
  return WithPS(hps, GPI_ERROR, [&](PresSpace& ps) {
    if (!pptlPoint) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
    return CharString(ps, *pptlPoint, lCount, pchString);
  });
}

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
  return WithPS(hps, GPI_ERROR,
                [&](PresSpace& ps) { return CharString(ps, ps.position, lCount, pchString); });
}

// Lays the string out just as CharString does but draws nothing and leaves the current position
// alone. The points are relative to the start of the baseline, not to the current position.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (lCount1 < 0 || lCount2 < 0) return Fail(PMERR_INV_LENGTH_OR_COUNT, BOOL(FALSE));
    if ((lCount1 > 0 && !pchString) || (lCount2 > 0 && !aptlPoints))
      return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    const ActiveFont* active = ps.Font();
    if (!active) return BOOL(FALSE);
    TextRun run = LayOut(active->font, ps.CurrentRequest().codePage,
                         std::string_view(pchString, size_t(lCount1)));
    const FontMeasures& m = active->font->Measures();
    LONG w = run.Width();
    // The order is top left, bottom left, top right, bottom right, and the point where a following
    // string would start. Width 40, ascender 12 and descender 3 give (0, 12), (0, -3), (40, 12),
    // (40, -3) and (40, 0).
    const POINTL box[TXTBOX_COUNT] = {
        {0, m.ascender}, {0, -m.descender}, {w, m.ascender}, {w, -m.descender}, {w, 0}};
    // A smaller count gets the leading points only; with a larger one the entries past the fifth
    // are not written.
    std::copy_n(box, std::min<LONG>(lCount2, TXTBOX_COUNT), aptlPoints);
    return BOOL(TRUE);
  });
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (lMetricsLength < 0) return Fail(PMERR_INV_LENGTH_OR_COUNT, BOOL(FALSE));
    if (lMetricsLength > 0 && !pfmMetrics) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    const ActiveFont* active = ps.Font();
    if (!active) return BOOL(FALSE);
    const FontRequest& request = ps.CurrentRequest();
    const FontMeasures& m = active->font->Measures();
    // Starts zeroed, so a field that is not filled in below reads as 0.
    FONTMETRICS fm{};
    CopyName(fm.szFamilyname, active->familyName);
    CopyName(fm.szFacename, active->faceName);
    fm.usCodePage = request.codePage;
    fm.lEmHeight = m.emHeight;
    fm.lXHeight = m.xHeight;
    fm.lMaxAscender = m.ascender;
    fm.lMaxDescender = m.descender;
    fm.lLowerCaseAscent = m.lowerCaseAscent;
    fm.lLowerCaseDescent = m.lowerCaseDescent;
    fm.lMaxBaselineExt = m.ascender + m.descender;
    // The part of the line height beyond the em: an extent of 16 with an em of 13 gives 3. It is
    // held at zero for faces whose em is taller than their extent.
    fm.lInternalLeading = std::max(0, fm.lMaxBaselineExt - m.emHeight);
    fm.lExternalLeading = m.externalLeading;
    fm.lAveCharWidth = m.aveCharWidth;
    fm.lMaxCharInc = m.maxCharInc;
    fm.lEmInc = m.emWidth;
    // A bold request reports at least 7 even when the font's own weight is lighter, as with a bold
    // that FreeType makes.
    fm.usWeightClass = request.bold ? std::max<USHORT>(m.weightClass, 7) : m.weightClass;
    fm.usWidthClass = 5;
    fm.sXDeviceRes = fm.sYDeviceRes = 96;
    // Characters 32 to 255 of the code page; the last, default and break characters are
    // offsets from the first, as PM counts them.
    fm.sFirstChar = 32;
    // As offsets from 32, the last character is 223, the default character '?' is 31 and the break
    // character is 0.
    fm.sLastChar = 255 - 32;
    fm.sDefaultChar = '?' - 32;
    fm.sBreakChar = ' ' - 32;
    // Clamped because the field is a SHORT, which a huge char box could exceed.
    fm.sNominalPointSize = SHORT(std::clamp(active->decipoints, 1, 32767));
    fm.sMinimumPointSize = 10;
    fm.sMaximumPointSize = 14400;
    fm.fsType = m.fixedPitch ? FM_TYPE_FIXED : 0;
    fm.fsDefn = FM_DEFN_OUTLINE;
    fm.fsSelection =
        USHORT((request.italic ? FM_SEL_ITALIC : 0) | (request.underscore ? FM_SEL_UNDERSCORE : 0) |
               (request.strikeout ? FM_SEL_STRIKEOUT : 0) | (request.bold ? FM_SEL_BOLD : 0));
    // Integer shares of the em: a height of 20 gives script letters 12 high, lowered by 4 or
    // raised by 8.
    fm.lSubscriptXSize = fm.lSuperscriptXSize = m.emWidth * 6 / 10;
    fm.lSubscriptYSize = fm.lSuperscriptYSize = m.emHeight * 6 / 10;
    fm.lSubscriptYOffset = m.emHeight / 5;
    fm.lSuperscriptYOffset = m.emHeight * 2 / 5;
    fm.lUnderscoreSize = m.underscoreSize;
    fm.lUnderscorePosition = m.underscorePosition;
    fm.lStrikeoutSize = m.strikeoutSize;
    fm.lStrikeoutPosition = m.strikeoutPosition;
    std::memcpy(&fm.panose, m.panose, sizeof m.panose);
    // Copies no more than the caller's length, so a caller may ask for just the leading fields;
    // bytes past the structure are not touched.
    std::memcpy(pfmMetrics, &fm, std::min(size_t(lMetricsLength), sizeof fm));
    return BOOL(TRUE);
  });
}

// Stores a request under an id without opening or selecting a font; that takes GpiSetCharSet. No
// FontChanged is needed, because an id that is still free cannot be the current character set.
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs) {
  return WithPS(hps, GPI_ERROR, [&](PresSpace& ps) {
    if (!pfatAttrs) return Fail(PMERR_INVALID_PARAMETERS, GPI_ERROR);
    if (lLcid < 1 || lLcid > kMaxLcid) return Fail(PMERR_INV_SETID, GPI_ERROR);
    // An id in use is never overwritten; it has to be released with GpiDeleteSetId first.
    if (ps.logicalFonts.count(lLcid)) return Fail(PMERR_SETID_IN_USE, GPI_ERROR);
    bool known = false;
    ERRORID error = 0;
    std::optional<FontRequest> request = RequestFromAttrs(*pfatAttrs, &known, &error);
    if (!request) return Fail(error, GPI_ERROR);
    LogicalFont font{*request, {}};
    if (pName) font.name = *pName;
    ps.logicalFonts[lLcid] = font;
    // A face that does not exist is no failure: the font is created all the same, and the return
    // value tells that the default face stands in.
    return known ? FONT_MATCH : FONT_DEFAULT;
  });
}

// Keeps the rule that charSet is either LCID_DEFAULT or an id present in logicalFonts.
// GpiDeleteSetId upholds it from the other side.
BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (llcid != LCID_DEFAULT && !ps.logicalFonts.count(llcid))
      return Fail(PMERR_INV_SETID, BOOL(FALSE));
    ps.charSet = llcid;
    // Must follow each change of the character set or char box, so that ps.Font() does not go on
    // using the font of the old state.
    ps.FontChanged();
    return BOOL(TRUE);
  });
}

LONG GpiQueryCharSet(HPS hps) {
  return WithPS(hps, LONG(LCID_ERROR), [](PresSpace& ps) { return ps.charSet; });
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    // LCID_ALL is handled ahead of the range check, which it would not pass. Clearing an empty
    // table succeeds, while deleting a single unknown id fails.
    if (lLcid == LCID_ALL) {
      ps.logicalFonts.clear();
    } else {
      if (lLcid < 1 || lLcid > kMaxLcid) return Fail(PMERR_INV_SETID, BOOL(FALSE));
      if (!ps.logicalFonts.erase(lLcid)) return Fail(PMERR_SETID_NOT_FOUND, BOOL(FALSE));
    }
    // A PS whose character set is deleted goes back to its default font.
    if (ps.charSet != LCID_DEFAULT && !ps.logicalFonts.count(ps.charSet)) {
      ps.charSet = LCID_DEFAULT;
      ps.FontChanged();
    }
    return BOOL(TRUE);
  });
}

BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!psizfxBox) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    // Stored as given, sign and zero width included, so GpiQueryCharBox returns the same values.
    // Resolve interprets them, and only for requests sized by the char box.
    ps.charBox = *psizfxBox;
    ps.FontChanged();
    return BOOL(TRUE);
  });
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize) {
  return WithPS(hps, BOOL(FALSE), [&](PresSpace& ps) {
    if (!psizfxSize) return Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
    *psizfxSize = ps.charBox;
    return BOOL(TRUE);
  });
}

}  // extern "C"
