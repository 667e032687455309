/*
 * Measures the window's font in the given presentation space, derives a bold font of the same
 * family and height from it, and switches the space between the two. Width selects the style
 * before measuring, so it leaves that font and colour set. The destructor deletes the bold font.
 */
#include "help/help_fonts.h"

#include <cstring>

namespace pm::help {
namespace {

constexpr LONG kBoldId = 1;

}  // namespace

HelpFonts::HelpFonts(HPS hps) : hps_(hps) {
  FONTMETRICS fm{};
  // If the metrics cannot be had, the header's default sizes stay and bold_ stays false.
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
    lineHeight_ = fm.lMaxBaselineExt + fm.lExternalLeading;
    descender_ = fm.lMaxDescender;
    averageWidth_ = fm.lAveCharWidth > 0 ? fm.lAveCharWidth : averageWidth_;
    FATTRS bold{};
    bold.usRecordLength = sizeof bold;
    bold.fsSelection = FATTR_SEL_BOLD;
    std::memcpy(bold.szFacename, fm.szFamilyname,
                strnlen(fm.szFamilyname, sizeof bold.szFacename - 1));
    bold.lMaxBaselineExt = fm.lMaxBaselineExt;
    bold_ = GpiCreateLogFont(hps, nullptr, kBoldId, &bold) != GPI_ERROR;
  }
}

HelpFonts::~HelpFonts() {
  if (bold_) {
    // The bold font must be deselected before its id can be deleted.
    GpiSetCharSet(hps_, LCID_DEFAULT);
    GpiDeleteSetId(hps_, kBoldId);
  }
}

void HelpFonts::Use(Style style) {
  GpiSetCharSet(hps_, style != Style::kText && bold_ ? kBoldId : LCID_DEFAULT);
  GpiSetColor(hps_, style == Style::kHeading ? SYSCLR_HELPHILITE : SYSCLR_HELPTEXT);
}

LONG HelpFonts::Width(std::string_view text, Style style) {
  Use(style);
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps_, LONG(text.size()), text.data(), TXTBOX_COUNT, box)) return 0;
  return box[TXTBOX_CONCAT].x;
}

}  // namespace pm::help
