// Colours: PM's default colour table, logical colour tables and RGB mode of a presentation
// space, and the system colours (SYSCLR_), which live in the arena so that every process of the
// desktop sees the same scheme.
#pragma once

#include <pm/pmgpi.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pm::gpi {

// ---- System colours ----
inline constexpr LONG kFirstSysColor = SYSCLR_SHADOWHILITEBGND;
inline constexpr LONG kLastSysColor = SYSCLR_HELPHILITE;
constexpr bool IsSysColor(LONG c) {
  return c >= kFirstSysColor && c <= kLastSysColor;
}

// The RGB of a system colour; nullopt for a value that is none, or without a desktop.
std::optional<uint32_t> SysColor(LONG sysColor);
// For the window manager's WinSetSysColors, which also tells the windows. False for a value
// that is no system colour or an RGB outside 0..0xFFFFFF.
bool SetSysColor(LONG sysColor, LONG rgb);
void ResetSysColors();

// ---- The colour table of a presentation space ----
class ColorTable {
 public:
  enum class Role { kForeground, kBackground };

  // The XRGB value that a colour attribute stands for; nullopt for one that is not valid in
  // the current mode (index or RGB). CLR_DEFAULT depends on the role.
  std::optional<uint32_t> Resolve(LONG color, Role role) const;
  // What GpiQueryPel reports for a pel: the RGB in RGB mode, else the nearest entry's index.
  LONG ColorOf(uint32_t rgb) const;
  // The colour GpiErase fills with: the table's background entry.
  uint32_t EraseColor() const;
  bool RgbMode() const { return rgbMode_; }

  // GpiCreateLogColorTable; 0, or the PMERR_ of the refusal (the table is then unchanged).
  ERRORID Create(ULONG options, LONG format, LONG start, LONG count, const LONG* table);

 private:
  std::optional<uint32_t> Entry(LONG index) const;

  bool rgbMode_ = false;
  // Empty for the default table, whose background and neutral entries follow the system
  // colours of windows.
  std::vector<uint32_t> entries_;
};

}  // namespace pm::gpi
