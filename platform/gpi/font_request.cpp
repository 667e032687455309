/*
 * Turns a font wish into a FontRequest, and a FontRequest into an opened font. ParseFontNameSize
 * and RequestFromAttrs only build the request: the first reads text, the second checks a FATTRS
 * record and settles how the font is to be sized. Resolve then picks the face again from the name
 * and styles, since a request does not keep the file, works out the em in 26.6 pels and opens the
 * font. Point sizes travel as decipoints, and Em26FromDecipoints is the one conversion from them
 * to pels.
 */
#include "gpi/font_request.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pm::gpi {
namespace {

// 96 pels to the inch, 72 points to the inch.
constexpr int32_t kDpi = 96;
// Together with the limit of three digits before the dot, this keeps a parsed size small enough
// for the int32_t arithmetic on it.
constexpr int32_t kMaxPoints = 999;

// Decipoints are 720 to the inch and 26.6 has 64 steps to the pel, so 100 decipoints give 100 * 96
// * 64 / 720 = 853, or 13.33 pels. The product is taken in 64 bits so that a large size cannot
// overflow before the division.
int32_t Em26FromDecipoints(int32_t decipoints) {
  return int32_t(int64_t(decipoints) * kDpi * 64 / 720);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char above 127 may be, hence the
  // cast.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The point size whose maximum baseline extent (or, without one, average width) is nearest to
// what an image-font request asks for: our faces scale, so every size is there to be matched.
int32_t DecipointsFor(const FaceChoice& face, int32_t maxBaselineExt, int32_t aveCharWidth) {
  // Yields the baseline extent and average width in pels at a whole point size, or zeros when the
  // font cannot be opened there.
  auto measure = [&](int32_t points) -> std::pair<int32_t, int32_t> {
    int32_t em = Em26FromDecipoints(points * 10);
    auto font = Font::Get(face, em, em);
    if (!font) return {0, 0};
    const FontMeasures& m = font->Measures();
    return {m.ascender + m.descender, m.aveCharWidth};
  };
  // Ten points serve as the yardstick: extents grow about in step with size, so if 10 points are
  // 16 pels high and 32 are wanted, the guess is (320 + 8) / 16 = 20 points.
  auto [ext10, ave10] = measure(10);
  int32_t want = maxBaselineExt ? maxBaselineExt : aveCharWidth;
  int32_t have = maxBaselineExt ? ext10 : ave10;
  // Without a usable measurement there is nothing to divide by, so the size falls back to ten
  // points.
  if (have <= 0) return 100;
  int32_t guess = int32_t(std::clamp<int64_t>((int64_t(want) * 10 + have / 2) / have, 1, 500));
  int32_t best = guess;
  int64_t bestScore = INT64_MAX;
  // Rounding to whole pels makes the growth uneven, so the two sizes on either side of the guess
  // are measured as well. On equal scores the smaller size wins, because only a strictly better
  // score replaces the best.
  for (int32_t points = std::max(1, guess - 2); points <= std::min(500, guess + 2); ++points) {
    auto [ext, ave] = measure(points);
    // One pel of error in the baseline extent weighs as much as 1000 pels in the width, so the
    // width in effect only decides between sizes of equal height.
    int64_t score = maxBaselineExt ? int64_t(std::abs(ext - maxBaselineExt)) * 1000 : 0;
    if (aveCharWidth) score += std::abs(ave - aveCharWidth);
    if (score < bestScore) {
      bestScore = score;
      best = points;
    }
  }
  return best * 10;
}

}  // namespace

SIZEF DefaultCharBox() {
  // Going from 26.6 to 16.16 adds ten fraction bits: 853 becomes 873472. Resolve shifts them out
  // again.
  FIXED em = FIXED(int64_t(Em26FromDecipoints(100)) << 10);
  return {em, em};
}

std::optional<FontRequest> ParseFontNameSize(std::string_view text) {
  text = Trim(text);
  size_t dot = text.find('.');
  // A dot at 0 means no digits, and one beyond 3 means more digits than kMaxPoints allows.
  if (dot == std::string_view::npos || dot == 0 || dot > 3) return std::nullopt;
  int32_t points = 0;
  for (char c : text.substr(0, dot)) {
    if (c < '0' || c > '9') return std::nullopt;
    points = points * 10 + (c - '0');
  }
  if (points <= 0 || points > kMaxPoints) return std::nullopt;
  FontRequest r;
  r.decipoints = points * 10;
  std::string_view rest = text.substr(dot + 1);
  size_t next = rest.find('.');
  r.faceName = std::string(Trim(rest.substr(0, next)));
  // The name must leave room for a terminating zero in a FACESIZE field.
  if (r.faceName.empty() || r.faceName.size() >= FACESIZE) return std::nullopt;
  // Only words behind a further dot are styles here. In "9.Courier Bold" the style stays in the
  // face name, for ChooseFace to take apart. A trailing dot yields an empty word, which is
  // refused.
  while (next != std::string_view::npos) {
    rest = rest.substr(next + 1);
    next = rest.find('.');
    std::string word = Lower(Trim(rest.substr(0, next)));
    if (word == "bold")
      r.bold = true;
    else if (word == "italic")
      r.italic = true;
    else if (word == "underscore")
      r.underscore = true;
    else if (word == "strikeout")
      r.strikeout = true;
    else if (word != "outline")  // hollow letters are not drawn, but the attribute is accepted
      return std::nullopt;
  }
  return r;
}

std::optional<FontRequest> RequestFromAttrs(const FATTRS& a, bool* known, ERRORID* error) {
  constexpr USHORT kSelections = FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE | FATTR_SEL_OUTLINE |
                                 FATTR_SEL_STRIKEOUT | FATTR_SEL_BOLD;
  constexpr USHORT kUses =
      FATTR_FONTUSE_NOMIX | FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
  auto refuse = [&](ERRORID e) -> std::optional<FontRequest> {
    *error = e;
    return std::nullopt;
  };
  // The search for the terminating zero has to come before the face name is read as a C string
  // below.
  if (a.usRecordLength != sizeof(FATTRS) || (a.fsSelection & ~kSelections) ||
      (a.fsFontUse & ~kUses) || a.lMaxBaselineExt < 0 || a.lAveCharWidth < 0 ||
      !std::memchr(a.szFacename, 0, sizeof a.szFacename))
    return refuse(PMERR_INV_FONT_ATTRS);
  if (!SupportedCodePage(a.usCodePage)) return refuse(PMERR_INV_CODEPAGE);

  FontRequest r;
  r.faceName = a.szFacename[0] ? std::string(a.szFacename) : std::string(kDefaultFaceName);
  r.bold = a.fsSelection & FATTR_SEL_BOLD;
  r.italic = a.fsSelection & FATTR_SEL_ITALIC;
  r.underscore = a.fsSelection & FATTR_SEL_UNDERSCORE;
  r.strikeout = a.fsSelection & FATTR_SEL_STRIKEOUT;
  r.codePage = a.usCodePage ? a.usCodePage : kDefaultCodePage;
  std::optional<FaceChoice> face = ChooseFace(r.faceName, r.bold, r.italic);
  if (!face) return refuse(PMERR_FONT_NOT_LOADED);
  *known = face->known;
  // An outline request, or one without sizes, is scaled by the char box; an image-font request
  // gets the size whose extents match its own.
  if ((a.fsFontUse & FATTR_FONTUSE_OUTLINE) || (!a.lMaxBaselineExt && !a.lAveCharWidth)) {
    r.sizing = FontRequest::Sizing::kCharBox;
  } else {
    r.sizing = FontRequest::Sizing::kPoints;
    // Measured on the face just chosen, so a default face standing in is matched by its own
    // extents.
    r.decipoints = DecipointsFor(*face, a.lMaxBaselineExt, a.lAveCharWidth);
  }
  return r;
}

std::optional<ActiveFont> Resolve(const FontRequest& request, const SIZEF& charBox) {
  std::optional<FaceChoice> face = ChooseFace(request.faceName, request.bold, request.italic);
  if (!face) return std::nullopt;
  int32_t emX26, emY26;
  if (request.sizing == FontRequest::Sizing::kCharBox) {
    // FIXED is 16.16 and FreeType wants 26.6; a zero width keeps the letters' own proportions.
    // A negative box would mirror the text, which we do not: its size is what counts.
    auto to26 = [](FIXED v) {
      // Dropping ten fraction bits turns 16.16 into 26.6. The value is widened first because the
      // most negative FIXED has no positive counterpart in 32 bits.
      return int32_t(std::min<int64_t>(std::llabs(int64_t(v)) >> 10, INT32_MAX));
    };
    emY26 = to26(charBox.cy);
    emX26 = charBox.cx ? to26(charBox.cx) : emY26;
  } else {
    emX26 = emY26 = Em26FromDecipoints(request.decipoints);
  }
  std::shared_ptr<Font> font = Font::Get(*face, emX26, emY26);
  if (!font) return std::nullopt;
  ActiveFont active;
  active.font = std::move(font);
  active.faceName = face->faceName;
  active.familyName = face->familyName;
  // The reverse of Em26FromDecipoints, taken from the em of the opened font: 1536, or 24 pels,
  // gives 180 decipoints.
  active.decipoints = request.sizing == FontRequest::Sizing::kCharBox
                          ? int32_t(int64_t(active.font->EmY26()) * 720 / (64 * kDpi))
                          : request.decipoints;
  return active;
}

}  // namespace pm::gpi
