// Drawing and measuring text cut at its tabs, column by column.
#include <vimb/vimbcore.h>

#include <algorithm>
#include <cstring>

#include "controls/tslb.h"

namespace vimb::tslb {
namespace {

struct Field {
  PCSZ text;
  LONG length;
};

// The fields of a text, at most kTextSize of them, and how many of them are drawn.
struct Fields {
  Field items[kTextSize];
  int count = 0;
  int drawn = 0;
};

void Split(PCSZ text, SHORT columnLimit, Fields* out) {
  out->count = 0;
  PCSZ p = text ? text : "";
  for (;;) {
    PCSZ tab = std::strchr(p, '\t');
    LONG length = LONG(tab ? tab - p : LONG(std::strlen(p)));
    out->items[out->count++] = {p, length};
    if (!tab || out->count == int(kTextSize)) break;
    p = tab + 1;
  }
  out->drawn = out->count;
  if (columnLimit != 0 && out->count > 1) out->drawn = std::min(out->count, int(columnLimit));
}

bool Columned(SHORT columnLimit, const LONG* tabStops) {
  return columnLimit >= 2 && tabStops;
}

}  // namespace

void StrTextDraw(HPS hps, PCSZ text, SHORT columnLimit, const LONG* tabStops, const RECTL& rect) {
  Fields fields;
  Split(text, columnLimit, &fields);
  LONG width = rect.xRight - rect.xLeft;
  LONG left = rect.xLeft;
  for (int i = 0; i < fields.drawn; ++i) {
    bool last = i == fields.drawn - 1;
    LONG right = Columned(columnLimit, tabStops) && !last ? rect.xLeft + tabStops[i] : left + width;
    RECTL field{left, rect.yBottom, right, rect.yTop};
    // An empty field still erases its column.
    PCSZ piece = fields.items[i].length ? fields.items[i].text : " ";
    LONG length = fields.items[i].length ? fields.items[i].length : 1;
    if (!EmptyRect(field) && !WinDrawText(hps, length, const_cast<PCHAR>(piece), &field, 0, 0,
                                          DT_LEFT | DT_VCENTER | DT_ERASERECT | DT_TEXTATTRS))
      ReportError("StrTextDraw", 1, 0);
    left = right;
  }
}

ULONG StrTextDrawQuery(HPS hps, PCSZ text, SHORT columnLimit, const LONG* tabStops) {
  Fields fields;
  Split(text, columnLimit, &fields);
  LONG top = 0, bottom = 0, width = 0;
  for (int i = 0; i < fields.drawn; ++i) {
    POINTL box[TXTBOX_COUNT] = {};
    PCSZ piece = fields.items[i].length ? fields.items[i].text : " ";
    LONG length = fields.items[i].length ? fields.items[i].length : 1;
    if (!GpiQueryTextBox(hps, length, const_cast<PCHAR>(piece), TXTBOX_COUNT, box)) {
      ReportError("StrTextDrawQuery", 1, 0);
      continue;
    }
    top = std::max(top, box[TXTBOX_TOPLEFT].y);
    bottom = std::min(bottom, box[TXTBOX_BOTTOMLEFT].y);
    bool last = i == fields.drawn - 1;
    if (Columned(columnLimit, tabStops) && !last) {
      width = tabStops[i];
    } else {
      width += box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
    }
  }
  LONG height = top - bottom;
  auto clamp = [](LONG v) { return USHORT(std::clamp<LONG>(v, 0, 0x7FFF)); };
  return ULONG(clamp(height)) | (ULONG(clamp(width)) << 16);
}

}  // namespace vimb::tslb
