// The fonts of the help window in one presentation space: the window's font for text, and the
// same face in bold for headings and emphasis. Selecting a style sets the font and the colour.
#pragma once

#include <pm/pm.h>

#include <string_view>

#include "help/panel_layout.h"

namespace pm::help {

// The font every window of the help window uses.
inline constexpr const char* kHelpFont = "10.Helv";

class HelpFonts {
 public:
  explicit HelpFonts(HPS hps);
  ~HelpFonts();
  HelpFonts(const HelpFonts&) = delete;
  HelpFonts& operator=(const HelpFonts&) = delete;

  void Use(Style style);
  LONG Width(std::string_view text, Style style);
  LONG LineHeight() const { return lineHeight_; }
  LONG Descender() const { return descender_; }
  LONG AverageWidth() const { return averageWidth_; }

 private:
  HPS hps_;
  bool bold_ = false;  // the bold font could be made
  LONG lineHeight_ = 16;
  LONG descender_ = 4;
  LONG averageWidth_ = 7;
};

}  // namespace pm::help
