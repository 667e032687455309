// The text of the Window Data view: a window's words in rows of 16 bytes, as bytes, shorts or
// longs in upper-case hexadecimal, each value followed by a tab and each row by a line feed,
// within 4095 characters. Pure: the words come from the caller's reader.
#pragma once

#include <pm/pm.h>

#include <cstddef>
#include <functional>

namespace zoravent {

// dataView values.
inline constexpr UCHAR kViewBytes = 0;
inline constexpr UCHAR kViewLongs = 1;
inline constexpr UCHAR kViewNone = 2;
inline constexpr UCHAR kViewShorts = 3;

// The text buffer of the view, and the most characters the text may have.
inline constexpr size_t kDataTextSize = 4096;

// Reads the window words: the 16-bit word or the 32-bit word at a byte offset.
struct WindowWordReader {
  std::function<USHORT(LONG)> readShort;
  std::function<ULONG(LONG)> readLong;
};

// Writes the view of `count` bytes of window words into `text` (not zero-terminated, at most
// kDataTextSize - 1 characters) and returns its length. A unit that starts below the count is
// read even when it reaches beyond it. Once a value does not fit, nothing more is added.
size_t DataViewText(UCHAR view, LONG count, const WindowWordReader& reader,
                    CHAR (&text)[kDataTextSize]);

// The tab stop of a view's columns, in widths of the character "0".
LONG DataViewTabStop(UCHAR view);

}  // namespace zoravent
