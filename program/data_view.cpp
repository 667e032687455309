#include "data_view.h"

#include <cstdio>
#include <cstring>

namespace zoravent {
namespace {

constexpr LONG kRowBytes = 16;

// Appends a value while the text stays below the buffer's size; false once it does not fit.
bool Add(CHAR (&text)[kDataTextSize], size_t* length, PCSZ value) {
  size_t n = std::strlen(value);
  if (*length + n >= kDataTextSize) return false;
  std::memcpy(text + *length, value, n);
  *length += n;
  return true;
}

// The text of the unit at `offset`: a word's two bytes in memory order (low byte first), a
// short or a long.
void FormatUnit(UCHAR view, LONG offset, const WindowWordReader& reader, CHAR (&value)[16]) {
  if (view == kViewLongs) {
    std::snprintf(value, sizeof value, "%08lX\t",
                  static_cast<unsigned long>(reader.readLong(offset)));
    return;
  }
  USHORT word = reader.readShort(offset);
  if (view == kViewBytes) {
    std::snprintf(value, sizeof value, "%02X\t%02X\t", unsigned(word & 0xFF), unsigned(word >> 8));
  } else {
    std::snprintf(value, sizeof value, "%04X\t", unsigned(word));
  }
}

}  // namespace

size_t DataViewText(UCHAR view, LONG count, const WindowWordReader& reader,
                    CHAR (&text)[kDataTextSize]) {
  if (view != kViewBytes && view != kViewLongs && view != kViewShorts) return 0;
  const LONG unit = view == kViewLongs ? 4 : 2;
  size_t length = 0;
  for (LONG row = 0; row < count; row += kRowBytes) {
    for (LONG offset = row; offset < row + kRowBytes && offset < count; offset += unit) {
      CHAR value[16];
      FormatUnit(view, offset, reader, value);
      if (!Add(text, &length, value)) return length;
    }
    if (length >= kDataTextSize - 1) return length;
    text[length++] = '\n';
  }
  return length;
}

LONG DataViewTabStop(UCHAR view) {
  switch (view) {
    case kViewBytes:
      return 3;
    case kViewShorts:
      return 5;
    case kViewLongs:
      return 9;
    default:
      return 0;
  }
}

}  // namespace zoravent
