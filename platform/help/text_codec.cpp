/*
 * Turns UTF-8 into code page 850 one character at a time. Both converters decode with DecodeUtf8
 * and look up characters above ASCII in a table; on failure one stops and reports the offset, the
 * other writes '?' and goes on.
 */
#include "help/text_codec.h"

#include <array>
#include <cstdint>

#include "gpi/codepage.h"

namespace pm::help {
namespace {

// The code page 850 byte of a character above ASCII, or 0 when it has none.
uint8_t Cp850ByteOf(char32_t c) {
  // Built once, on first use. Its bytes are 0x80 or above, which leaves 0 free to mean no match.
  static const auto table = [] {
    std::array<std::pair<char32_t, uint8_t>, 128> t{};
    for (int b = 0x80; b <= 0xFF; ++b) t[b - 0x80] = {gpi::CharOf(850, uint8_t(b)), uint8_t(b)};
    return t;
  }();
  for (const auto& [ch, b] : table)
    if (ch == c) return b;
  return 0;
}

}  // namespace

// Needs at < text.size(); c and length are written only on success.
bool DecodeUtf8(std::string_view text, size_t at, char32_t* c, size_t* length) {
  auto byte = [&](size_t i) { return uint8_t(text[i]); };
  uint8_t lead = byte(at);
  size_t n;
  char32_t value;
  if (lead < 0x80) {
    n = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4;
    value = lead & 0x07;
  } else {
    return false;
  }
  if (at + n > text.size()) return false;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not UTF-8.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum is indexed by length: C0 80 decodes to 0, below the 0x80 two bytes need, and is
  // refused.
  if (value < kMinimum[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *c = value;
  *length = n;
  return true;
}

bool Utf8ToCp850(std::string_view utf8, std::string* cp850, size_t* badOffset) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    size_t n;
    uint8_t b = 0;
    if (!DecodeUtf8(utf8, i, &c, &n) || (c >= 0x80 && (b = Cp850ByteOf(c)) == 0)) {
      if (badOffset) *badOffset = i;
      return false;
    }
    out.push_back(c < 0x80 ? char(c) : char(b));
    i += n;
  }
  *cp850 = std::move(out);
  return true;
}

std::string Utf8ToCp850Lenient(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    size_t n;
    if (!DecodeUtf8(utf8, i, &c, &n)) {
      out.push_back('?');
      // Skipping a single byte lets decoding resume at the next valid lead; a truncated E2 82
      // gives two marks.
      ++i;
      continue;
    }
    uint8_t b = c < 0x80 ? uint8_t(c) : Cp850ByteOf(c);
    out.push_back(b ? char(b) : '?');
    i += n;
  }
  return out;
}

}  // namespace pm::help
