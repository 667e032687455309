// What a presentation space asks of its font: a face, styles and a size, from a logical font
// (FATTRS), from the default of the PS, or from the text of the presentation parameter
// PP_FONTNAMESIZE ("8.Helv", "10.System Monospaced", "9.Courier Bold", "8.Helv.Bold").
#pragma once

#include <pm/pmgpi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gpi/codepage.h"
#include "gpi/font.h"
#include "gpi/font_catalog.h"

namespace pm::gpi {

struct FontRequest {
  enum class Sizing {
    kPoints,   // a fixed size: decipoints at 96 dpi
    kCharBox,  // an outline font scaled by the char box of the presentation space
  };
  std::string faceName = kDefaultFaceName;
  bool bold = false;
  bool italic = false;
  bool underscore = false;
  bool strikeout = false;
  Sizing sizing = Sizing::kPoints;
  int32_t decipoints = 100;
  uint16_t codePage = kDefaultCodePage;

  bool operator==(const FontRequest&) const = default;
};

// Parses the text of PP_FONTNAMESIZE: a whole number of points, a dot, a face name, then
// optionally further dots with Bold, Italic, Underscore, Strikeout or Outline (any case).
// nullopt for anything else: "Helv" alone, "0.Helv", "8.", "x.Helv", "8.Helv.Wide".
std::optional<FontRequest> ParseFontNameSize(std::string_view text);

// The request that a FATTRS stands for; *known tells whether its face exists (or the default
// face stands in). nullopt, with *error set, for attributes PM refuses (record length, code page,
// unknown bits, a face name without its terminating zero).
std::optional<FontRequest> RequestFromAttrs(const FATTRS& attrs, bool* known, ERRORID* error);

// The char box of a new presentation space: the em of the default font, so that a scalable
// font without GpiSetCharBox comes out at the default size.
SIZEF DefaultCharBox();

// The font a request resolves to in a presentation space with the given char box; nullopt when
// no font can be opened at all.
struct ActiveFont {
  std::shared_ptr<Font> font;
  std::string faceName;  // as FONTMETRICS reports it
  std::string familyName;
  int32_t decipoints = 0;  // nominal size
};
std::optional<ActiveFont> Resolve(const FontRequest& request, const SIZEF& charBox);

}  // namespace pm::gpi
