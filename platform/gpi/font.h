// A font: one face of a font file at one size, rendered by FreeType in crisp one-bit pels (no
// anti-aliasing, like PM's screen fonts), with its glyphs cached for the life of the font.
// Fonts are shared by every presentation space of the process.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gpi/font_catalog.h"

namespace pm::gpi {

struct Glyph {
  int32_t advance = 0;  // pels from this glyph's origin to the next one's
  int32_t left = 0;     // the bitmap's first column, relative to the origin
  int32_t top = 0;      // the bitmap's first row, in rows above the baseline row
  int32_t width = 0;
  int32_t rows = 0;
  int32_t pitch = 0;          // bytes a row
  std::vector<uint8_t> bits;  // one bit a pel, rows top first, most significant bit first
};

// The metrics of a font in pels, the raw material of FONTMETRICS. The ascender and descender
// cover the ink of every character of the code pages we draw, so that a text box holds its text.
struct FontMeasures {
  int32_t emHeight = 0;
  int32_t emWidth = 0;
  int32_t ascender = 0;   // rows from the baseline row up, that row included
  int32_t descender = 0;  // rows below the baseline row
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharInc = 0;
  int32_t xHeight = 0;
  int32_t lowerCaseAscent = 0;
  int32_t lowerCaseDescent = 0;
  int32_t underscoreSize = 1;
  int32_t underscorePosition = 1;  // rows below the baseline row to the line's top row
  int32_t strikeoutSize = 1;
  int32_t strikeoutPosition = 0;  // rows above the baseline row to the line's top row
  bool fixedPitch = false;
  uint16_t weightClass = 5;  // PM's classes 1..9
  uint8_t panose[10] = {};
};

class Font {
 public:
  // The font for a face at an em of emX by emY pels, in 26.6 fixed point; cached, so that
  // asking twice gives the same font. nullptr when FreeType cannot open the file.
  static std::shared_ptr<Font> Get(const FaceChoice& face, int32_t emX26, int32_t emY26);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontMeasures& Measures() const { return measures_; }
  const FaceChoice& Face() const { return face_; }
  // The em height in 26.6 pels that the font was made for.
  int32_t EmY26() const { return emY26_; }

  // The glyph of a character; needs Mutex() held. The reference stays valid as long as the font.
  const Glyph& GlyphOf(char32_t c);
  std::mutex& Mutex() { return mutex_; }

 private:
  struct FaceHandle;
  Font(FaceChoice face, int32_t emX26, int32_t emY26);
  bool Open();
  void Measure();
  Glyph Render(char32_t c);

  FaceChoice face_;
  int32_t emX26_, emY26_;
  std::unique_ptr<FaceHandle> ft_;
  std::mutex mutex_;
  FontMeasures measures_;
  std::array<std::unique_ptr<Glyph>, 256> latin_;
  std::unordered_map<char32_t, std::unique_ptr<Glyph>> others_;
};

}  // namespace pm::gpi
