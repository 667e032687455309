// Where the pieces of a message box go: the icon at the left, the text beside it broken into
// lines, the push buttons in one centred row below, all of equal width. Pure geometry over a
// text measure, so that it can be checked without a screen.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::dialogs {

struct TextMeasure {
  LONG charWidth = 0;                           // average character width of the box's font
  LONG lineHeight = 0;                          // its lMaxBaselineExt
  std::function<LONG(std::string_view)> width;  // of one line, in pels, without mnemonic marks
  // The lines the text breaks into at `width` pels, as a static with DT_WORDBREAK draws it.
  std::function<LONG(std::string_view, LONG width)> lines;
};

struct MsgBoxMetrics {
  LONG screenCx = 1024, screenCy = 768;
  LONG iconCx = 32, iconCy = 32;  // 0 when the box has no icon
};

struct MsgBoxLayout {
  SIZEL client{};  // the area inside the frame
  RECTL icon{};    // empty without an icon
  RECTL text{};
  std::vector<RECTL> buttons;  // in the order given
};

MsgBoxLayout LayOutMessageBox(std::string_view text, const std::vector<std::string>& buttons,
                              const MsgBoxMetrics& metrics, const TextMeasure& measure);

}  // namespace pm::dialogs
