// The single-byte code pages that text of presentation spaces is in (850 by default, and 437),
// mapped to the Unicode characters that FreeType draws.
#pragma once

#include <cstdint>

namespace pm::gpi {

inline constexpr uint16_t kDefaultCodePage = 850;

constexpr bool SupportedCodePage(uint32_t cp) {
  return cp == 0 || cp == 437 || cp == 850;
}

// The character of byte `b` in code page `cp` (0 meaning the default).
char32_t CharOf(uint16_t cp, uint8_t b);

}  // namespace pm::gpi
