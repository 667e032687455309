// The measures of a font that the list box and the multi-line entry field lay text out with: its
// height and the advance of every character of the code page, so that text can be measured and
// hit-tested without asking the graphics engine character by character. Characters advance by
// whole pels without kerning, so the width of a text is the sum of its characters' advances.
#pragma once

#include <pm/pm.h>

#include <array>
#include <string_view>

namespace pm::controls {

struct TextMetrics {
  LONG ascender = 0;
  LONG descender = 0;
  LONG height = 0;  // ascender + descender: the height of a line
  LONG aveCharWidth = 0;
  std::array<LONG, 256> advance{};

  LONG Width(std::string_view text) const {
    LONG w = 0;
    for (char c : text) w += advance[static_cast<unsigned char>(c)];
    return w;
  }
};

// Measures the current font of `hps`; false (error set) when it has none.
bool MeasureFont(HPS hps, TextMetrics* out);

// The measures of a window's font, through a PS of its own; a control without a usable PS gets
// measures of a plain 8 by 16 pel font so that it can still lay out.
TextMetrics MeasureWindowFont(HWND hwnd);

}  // namespace pm::controls
