#include "dialogs/msgbox_layout.h"

#include <algorithm>

namespace pm::dialogs {
namespace {

// The width of the text's widest line as written, before any word breaking.
LONG NaturalWidth(std::string_view text, const TextMeasure& m) {
  LONG widest = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? text.npos : end - at);
    widest = std::max(widest, m.width(line));
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return widest;
}

}  // namespace

MsgBoxLayout LayOutMessageBox(std::string_view text, const std::vector<std::string>& buttons,
                              const MsgBoxMetrics& metrics, const TextMeasure& m) {
  const LONG margin = std::max<LONG>(2 * m.charWidth, 4);
  const LONG gap = std::max<LONG>(m.charWidth, 2);
  const LONG buttonCy = m.lineHeight * 7 / 4;  // 14 dialog units, as PM's push buttons are
  LONG buttonCx = 10 * m.charWidth;            // room for "Cancel" and a little more
  for (const std::string& b : buttons) buttonCx = std::max(buttonCx, m.width(b) + 4 * m.charWidth);
  LONG n = LONG(buttons.size());
  LONG rowCx = n * buttonCx + std::max<LONG>(n - 1, 0) * gap;

  bool hasIcon = metrics.iconCx > 0 && metrics.iconCy > 0;
  LONG iconBlock = hasIcon ? metrics.iconCx + margin : 0;
  // The text takes what it needs, but at least the width of the buttons beside the icon and at
  // most three fifths of the screen, where it breaks into lines.
  LONG minText = std::max<LONG>(rowCx - iconBlock, 20 * m.charWidth);
  LONG maxText = std::max<LONG>(minText, metrics.screenCx * 3 / 5 - iconBlock - 2 * margin);
  LONG textCx = std::clamp(NaturalWidth(text, m), minText, maxText);
  LONG lineCount = std::max<LONG>(m.lines(text, textCx), 1);
  LONG textCy = lineCount * m.lineHeight;
  // A text taller than the screen is cut off rather than pushing the buttons off it.
  LONG maxTextCy = std::max<LONG>(metrics.screenCy - buttonCy - 6 * margin, m.lineHeight);
  textCy = std::min(textCy, maxTextCy);

  LONG bodyCy = std::max(textCy, hasIcon ? metrics.iconCy : 0);
  MsgBoxLayout layout;
  layout.client.cx = std::max(margin + iconBlock + textCx + margin, rowCx + 2 * margin);
  layout.client.cy = margin + buttonCy + margin + bodyCy + margin;
  LONG bodyTop = layout.client.cy - margin;
  if (hasIcon) {
    layout.icon = {margin, bodyTop - metrics.iconCy, margin + metrics.iconCx, bodyTop};
  }
  LONG textLeft = margin + iconBlock;
  // A text shorter than the icon sits level with the icon's middle.
  LONG textTop = bodyTop - (bodyCy - textCy) / 2;
  layout.text = {textLeft, textTop - textCy, layout.client.cx - margin, textTop};
  LONG x = (layout.client.cx - rowCx) / 2;
  for (LONG i = 0; i < n; ++i) {
    layout.buttons.push_back({x, margin, x + buttonCx, margin + buttonCy});
    x += buttonCx + gap;
  }
  return layout;
}

}  // namespace pm::dialogs
