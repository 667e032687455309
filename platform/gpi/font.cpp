#include "gpi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <tuple>

#include "gpi/codepage.h"

namespace pm::gpi {
namespace {

// FreeType lets one thread at a time create or destroy the faces of a library; glyphs of
// different faces may be loaded in parallel, each under its font's own mutex.
std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

FT_Library Library() {
  // Never destroyed: fonts may be released during static destruction at exit.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

int32_t Round26(FT_Pos v) {
  return int32_t((v + 32) >> 6);
}
int32_t Ceil26(FT_Pos v) {
  return int32_t((v + 63) >> 6);
}

constexpr size_t kMaxCachedFonts = 48;
// The em sizes fonts are made at, in 26.6 pels: one pel to 2048.
constexpr int32_t kMinEm26 = 64, kMaxEm26 = 2048 * 64;

}  // namespace

struct Font::FaceHandle {
  FT_Face face = nullptr;
  FT_Pos emboldenStrength = 0;
  ~FaceHandle() {
    if (face) {
      std::lock_guard guard(LibraryMutex());
      FT_Done_Face(face);
    }
  }
};

std::shared_ptr<Font> Font::Get(const FaceChoice& face, int32_t emX26, int32_t emY26) {
  using Key = std::tuple<std::string, int, bool, bool, int32_t, int32_t>;
  // Both outlive static destruction: fonts are still in use by exit hooks.
  static auto* mutex = new std::mutex;
  static auto* cache = new std::map<Key, std::shared_ptr<Font>>;
  emX26 = std::clamp(emX26, kMinEm26, kMaxEm26);
  emY26 = std::clamp(emY26, kMinEm26, kMaxEm26);
  Key key{face.path, face.index, face.synthBold, face.synthItalic, emX26, emY26};
  std::lock_guard guard(*mutex);
  if (auto it = cache->find(key); it != cache->end()) return it->second;
  std::shared_ptr<Font> font(new Font(face, emX26, emY26));
  if (!font->Open()) return nullptr;
  font->Measure();
  // Fonts no presentation space uses any more go first when the cache is full.
  if (cache->size() >= kMaxCachedFonts)
    std::erase_if(*cache, [](const auto& entry) { return entry.second.use_count() == 1; });
  cache->emplace(key, font);
  return font;
}

Font::Font(FaceChoice face, int32_t emX26, int32_t emY26)
    : face_(std::move(face)), emX26_(emX26), emY26_(emY26), ft_(std::make_unique<FaceHandle>()) {}

Font::~Font() = default;

bool Font::Open() {
  FT_Library library = Library();
  if (!library) return false;
  {
    std::lock_guard guard(LibraryMutex());
    if (FT_New_Face(library, face_.path.c_str(), face_.index, &ft_->face) != 0) {
      ft_->face = nullptr;
      return false;
    }
  }
  FT_Face f = ft_->face;
  // At 72 dpi a point is a pel, so the sizes given are em sizes in pels.
  if (FT_Set_Char_Size(f, emX26_, emY26_, 72, 72) != 0) return false;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  if (face_.synthItalic) {
    FT_Matrix shear{0x10000, 0x3000, 0, 0x10000};
    FT_Set_Transform(f, &shear, nullptr);
  }
  if (face_.synthBold) ft_->emboldenStrength = std::max<FT_Pos>(64, emY26_ / 20);
  return true;
}

Glyph Font::Render(char32_t c) {
  Glyph g;
  FT_Face f = ft_->face;
  if (FT_Load_Char(f, c, FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = f->glyph;
  FT_Pos advance = slot->advance.x;
  if (ft_->emboldenStrength && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_EmboldenXY(&slot->outline, ft_->emboldenStrength, 0);
    advance += ft_->emboldenStrength;
  }
  g.advance = Round26(advance);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.rows == 0 || bm.width == 0) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top - 1;  // FreeType counts to the top edge of the top row
  g.width = int32_t(bm.width);
  g.rows = int32_t(bm.rows);
  g.pitch = int32_t((bm.width + 7) / 8);
  g.bits.resize(size_t(g.pitch) * bm.rows);
  for (unsigned r = 0; r < bm.rows; ++r) {
    const unsigned char* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
    std::copy(src, src + g.pitch, g.bits.begin() + ptrdiff_t(r) * g.pitch);
  }
  return g;
}

const Glyph& Font::GlyphOf(char32_t c) {
  std::unique_ptr<Glyph>& slot = c < latin_.size() ? latin_[c] : others_[c];
  if (!slot) slot = std::make_unique<Glyph>(Render(c));
  return *slot;
}

void Font::Measure() {
  std::lock_guard guard(mutex_);
  FT_Face f = ft_->face;
  const FT_Size_Metrics& sm = f->size->metrics;
  FontMeasures& m = measures_;
  m.emHeight = Round26(emY26_);
  m.emWidth = Round26(emX26_);
  int32_t ascender = Ceil26(sm.ascender), descender = Ceil26(-sm.descender);
  int64_t asciiSum = 0, asciiCount = 0;
  int32_t maxInc = 0;
  // The ink of every character of both code pages decides how tall a line must be.
  for (uint16_t cp : {uint16_t(850), uint16_t(437)})
    for (int b = 0x20; b <= 0xFF; ++b) {
      char32_t c = CharOf(cp, uint8_t(b));
      if (FT_Get_Char_Index(f, c) == 0) continue;
      const Glyph& g = GlyphOf(c);
      if (g.rows > 0) {
        ascender = std::max(ascender, g.top + 1);
        descender = std::max(descender, g.rows - g.top - 1);
      }
      maxInc = std::max(maxInc, g.advance);
      if (cp == 850 && b < 0x7F) {
        asciiSum += g.advance;
        ++asciiCount;
      }
    }
  m.ascender = ascender;
  m.descender = descender;
  m.externalLeading =
      std::max(0, Round26(sm.height) - (Ceil26(sm.ascender) + Ceil26(-sm.descender)));
  m.aveCharWidth = asciiCount ? int32_t((asciiSum + asciiCount / 2) / asciiCount) : m.emWidth / 2;
  m.maxCharInc = maxInc;
  m.fixedPitch = FT_IS_FIXED_WIDTH(f);
  auto inkTop = [&](char32_t c) {
    const Glyph& g = GlyphOf(c);
    return g.rows ? g.top + 1 : 0;
  };
  auto inkBelow = [&](char32_t c) {
    const Glyph& g = GlyphOf(c);
    return g.rows ? g.rows - g.top - 1 : 0;
  };
  m.xHeight = inkTop('x');
  m.lowerCaseAscent = inkTop('d');
  m.lowerCaseDescent = inkBelow('p');
  FT_Fixed yScale = sm.y_scale;
  m.underscoreSize = std::max(1, Round26(FT_MulFix(f->underline_thickness, yScale)));
  m.underscorePosition = std::max(1, Round26(-FT_MulFix(f->underline_position, yScale)));
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
    m.strikeoutSize = std::max(1, Round26(FT_MulFix(os2->yStrikeoutSize, yScale)));
    m.strikeoutPosition = Round26(FT_MulFix(os2->yStrikeoutPosition, yScale));
    m.weightClass = uint16_t(std::clamp((os2->usWeightClass + 50) / 100, 1, 9));
    std::copy(os2->panose, os2->panose + 10, m.panose);
  } else {
    m.strikeoutPosition = m.xHeight / 2;
  }
  if (face_.synthBold) m.weightClass = std::max<uint16_t>(m.weightClass, 7);
}

}  // namespace pm::gpi
