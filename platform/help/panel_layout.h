// How a help panel is set on the page: its heading and blocks broken into lines that fit a
// width, with list markers hanging in front of their items; and the panel as plain text, the
// form the help window gives as its text. Pure layout: the caller measures the text.
#pragma once

#include <pm/pmtypes.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/library.h"

namespace pm::help {

enum class Style : uint8_t { kText, kEmphasis, kHeading };

struct Piece {
  LONG x = 0;  // from the left edge of the page
  std::string text;
  Style style = Style::kText;
};

struct LaidLine {
  std::vector<Piece> pieces;  // none for a blank line
};

struct PageMetrics {
  LONG width = 0;   // of the page, margins included
  LONG margin = 0;  // on the left and on the right
  LONG indent = 0;  // per list depth
  // Width of text in a style, in pels.
  std::function<LONG(std::string_view text, Style style)> measure;
};

// The lines of the panel, top first: the heading, then every block, with blank lines where
// the blocks ask for space. A word wider than the page is broken where it must be.
std::vector<LaidLine> LayOutPanel(const Panel& panel, const PageMetrics& metrics,
                                  std::string_view headingPrefix = {});

// The marker that starts a list item ("" for simple lists).
std::string ItemMarker(const Block& block);

// The panel as text: the heading, then the blocks, paragraphs on one line each, items indented
// with their markers, blank lines between blocks as on the page.
std::string PanelText(const Panel& panel, std::string_view headingPrefix = {});

}  // namespace pm::help
