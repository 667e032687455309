/*
 * Converts between the field's LF text and the exchange formats. FromFormat brings text in;
 * ToFormat writes it out, and FormattedLength tells beforehand how many bytes that takes. The two
 * outward functions share Piece and SoftBreakAt, so the length and the output agree.
 */
#include "controls/mle_transfer.h"

#include <algorithm>

namespace pm::controls {
namespace {

constexpr std::string_view kSoftBreak = "\r\r\n";
constexpr std::string_view kLineEnd = "\r\n";

// What one character of the text (and a soft break before it) becomes in the format.
std::string_view Piece(char c, ULONG format, const char* self) {
  if (c == '\n' && format != MLFIE_NOTRANS) return kLineEnd;
  // The view points into the caller's text, not at a copy, so it is valid as long as that text.
  return std::string_view(self, 1);
}

bool SoftBreakAt(const std::vector<size_t>& breaks, size_t pos) {
  // The binary search needs the breaks in ascending order, as MleLayout::SoftBreaks returns them.
  return std::binary_search(breaks.begin(), breaks.end(), pos);
}

}  // namespace

std::string FromFormat(std::string_view in, ULONG format) {
  in = in.substr(0, std::min(in.size(), in.find('\0')));
  if (format == MLFIE_NOTRANS) return std::string(in);
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Tested before CR LF, which is also the tail of this sequence: "a\r\r\nb" has to become "ab",
    // not "a\r\nb".
    if (format == MLFIE_WINFMT && in.substr(i, kSoftBreak.size()) == kSoftBreak) {
      i += kSoftBreak.size() - 1;
      continue;
    }
    if (in.substr(i, kLineEnd.size()) == kLineEnd) {
      out.push_back('\n');
      ++i;
      continue;
    }
    out.push_back(in[i]);
  }
  return out;
}

size_t FormattedLength(std::string_view text, const std::vector<size_t>& softBreaks, size_t from,
                       size_t count, ULONG format) {
  size_t end = std::min(text.size(), from + count);
  size_t bytes = 0;
  for (size_t i = from; i < end; ++i) {
    if (format == MLFIE_WINFMT && SoftBreakAt(softBreaks, i)) bytes += kSoftBreak.size();
    bytes += Piece(text[i], format, &text[i]).size();
  }
  return bytes;
}

size_t ToFormat(std::string_view text, const std::vector<size_t>& softBreaks, size_t from,
                size_t count, ULONG format, char* out, size_t room, size_t* taken) {
  size_t end = std::min(text.size(), from + count);
  size_t written = 0;
  size_t i = from;
  for (; i < end; ++i) {
    std::string_view piece = Piece(text[i], format, &text[i]);
    bool soft = format == MLFIE_WINFMT && SoftBreakAt(softBreaks, i);
    size_t need = piece.size() + (soft ? kSoftBreak.size() : 0);
    // A soft break and the character after it are written together or not at all. With 3 bytes of
    // room, a break before x needs 4, so both are left for the next call.
    if (written + need > room) break;
    if (soft) {
      std::copy(kSoftBreak.begin(), kSoftBreak.end(), out + written);
      written += kSoftBreak.size();
    }
    std::copy(piece.begin(), piece.end(), out + written);
    written += piece.size();
  }
  *taken = i - from;
  return written;
}

}  // namespace pm::controls
