#include "gpi/colors.h"

#include <atomic>
#include <iterator>

#include "gpi/surface.h"
#include "kernel/arena.h"
#include "kernel/desktop.h"

namespace pm::gpi {
namespace {

constexpr size_t kSysColorCount = size_t(SYSCLR_CSYSCOLORS);

// Our default scheme, in the order of the SYSCLR_ values from SYSCLR_SHADOWHILITEBGND upward:
// the grey three-dimensional look of OS/2 2.x with dark-blue static text.
constexpr uint32_t kDefaultSysColors[kSysColorCount] = {
    0x808080,  // SHADOWHILITEBGND
    0xFFFFFF,  // SHADOWHILITEFGND
    0x808080,  // SHADOWTEXT
    0xFFFFFF,  // ENTRYFIELD
    0x808080,  // MENUDISABLEDTEXT
    0xFFFFFF,  // MENUHILITE
    0x808080,  // MENUHILITEBGND
    0xFFFFFF,  // PAGEBACKGROUND
    0xCCCCCC,  // FIELDBACKGROUND
    0xFFFFFF,  // BUTTONLIGHT
    0xCCCCCC,  // BUTTONMIDDLE
    0x808080,  // BUTTONDARK
    0x000000,  // BUTTONDEFAULT
    0xCCCCCC,  // TITLEBOTTOM
    0x808080,  // SHADOW
    0xFFFFFF,  // ICONTEXT
    0xCCCCCC,  // DIALOGBACKGROUND
    0xFFFFFF,  // HILITEFOREGROUND
    0x808080,  // HILITEBACKGROUND
    0xCCCCCC,  // INACTIVETITLETEXTBGND
    0x000080,  // ACTIVETITLETEXTBGND
    0x808080,  // INACTIVETITLETEXT
    0xFFFFFF,  // ACTIVETITLETEXT
    0x000000,  // OUTPUTTEXT
    0x000080,  // WINDOWSTATICTEXT
    0xCCCCCC,  // SCROLLBAR
    0x008080,  // BACKGROUND
    0x000080,  // ACTIVETITLE
    0xCCCCCC,  // INACTIVETITLE
    0xCCCCCC,  // MENU
    0xFFFFFF,  // WINDOW
    0x808080,  // WINDOWFRAME
    0x000000,  // MENUTEXT
    0x000000,  // WINDOWTEXT
    0xFFFFFF,  // TITLETEXT
    0xCCCCCC,  // ACTIVEBORDER
    0xCCCCCC,  // INACTIVEBORDER
    0xCCCCCC,  // APPWORKSPACE
    0xFFFFFF,  // HELPBACKGROUND
    0x000080,  // HELPTEXT
    0x008080,  // HELPHILITE
};

// The default colour table, CLR_BACKGROUND .. CLR_PALEGRAY. Entries 0 and 7 stand in for the
// window background and window text system colours, which they follow on the screen.
constexpr uint32_t kDefaultTable[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

// Logical tables hold at most this many entries.
constexpr LONG kMaxTableEntries = 256;

struct GraphicsRecord {
  std::atomic<uint32_t> sysColors[kSysColorCount];
};

void InitGraphics(ArenaHeader& header) {
  auto* g = ArenaNew<GraphicsRecord>();
  if (!g) return;
  for (size_t i = 0; i < kSysColorCount; ++i) g->sysColors[i].store(kDefaultSysColors[i]);
  header.roots[size_t(ArenaRoot::kGraphics)] = g;
}

struct Registration {
  Registration() { RegisterRootInit(31, InitGraphics); }
} gRegistration;

GraphicsRecord* Graphics() {
  if (!EnsureDesktop()) return nullptr;
  return static_cast<GraphicsRecord*>(Header().roots[size_t(ArenaRoot::kGraphics)]);
}

uint32_t SysColorOr(LONG sysColor, uint32_t fallback) {
  return SysColor(sysColor).value_or(fallback);
}

// A logical table made from the default one takes the system colours of the moment.
std::vector<uint32_t> DefaultEntries() {
  std::vector<uint32_t> t(std::begin(kDefaultTable), std::end(kDefaultTable));
  t[CLR_BACKGROUND] = SysColorOr(SYSCLR_WINDOW, kDefaultTable[CLR_BACKGROUND]);
  t[CLR_NEUTRAL] = SysColorOr(SYSCLR_WINDOWTEXT, kDefaultTable[CLR_NEUTRAL]);
  return t;
}

uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int32_t x = int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF);
    d += uint32_t(x * x);
  }
  return d;
}

}  // namespace

std::optional<uint32_t> SysColor(LONG sysColor) {
  if (!IsSysColor(sysColor)) return std::nullopt;
  GraphicsRecord* g = Graphics();
  if (!g) return std::nullopt;
  return g->sysColors[size_t(sysColor - kFirstSysColor)].load(std::memory_order_relaxed);
}

bool SetSysColor(LONG sysColor, LONG rgb) {
  if (!IsSysColor(sysColor) || rgb < 0 || rgb > LONG(gfx::kRgbMask)) return false;
  GraphicsRecord* g = Graphics();
  if (!g) return false;
  g->sysColors[size_t(sysColor - kFirstSysColor)].store(uint32_t(rgb));
  return true;
}

void ResetSysColors() {
  if (GraphicsRecord* g = Graphics())
    for (size_t i = 0; i < kSysColorCount; ++i) g->sysColors[i].store(kDefaultSysColors[i]);
}

std::optional<uint32_t> ColorTable::Entry(LONG index) const {
  if (index < 0) return std::nullopt;
  if (entries_.empty()) {
    if (index >= 16) return std::nullopt;
    if (index == CLR_BACKGROUND) return SysColorOr(SYSCLR_WINDOW, kDefaultTable[index]);
    if (index == CLR_NEUTRAL) return SysColorOr(SYSCLR_WINDOWTEXT, kDefaultTable[index]);
    return kDefaultTable[index];
  }
  if (size_t(index) >= entries_.size()) return std::nullopt;
  return entries_[size_t(index)];
}

std::optional<uint32_t> ColorTable::Resolve(LONG color, Role role) const {
  switch (color) {
    case CLR_TRUE:
      return gfx::kRgbMask;  // every bit of the pel set
    case CLR_FALSE:
      return 0u;
    case CLR_WHITE:
      return 0xFFFFFFu;
    case CLR_BLACK:
      return 0u;
    case CLR_DEFAULT:
      // The neutral and background entries; RGB mode keeps those of the default table.
      if (rgbMode_ || entries_.empty())
        return role == Role::kForeground ? SysColorOr(SYSCLR_WINDOWTEXT, 0)
                                         : SysColorOr(SYSCLR_WINDOW, 0xFFFFFF);
      return Entry(role == Role::kForeground ? CLR_NEUTRAL : CLR_BACKGROUND).value_or(0);
    default:
      break;
  }
  if (IsSysColor(color)) return SysColor(color);
  if (rgbMode_) {
    if (color < 0 || color > LONG(gfx::kRgbMask)) return std::nullopt;
    return uint32_t(color);
  }
  return Entry(color);
}

LONG ColorTable::ColorOf(uint32_t rgb) const {
  rgb &= gfx::kRgbMask;
  if (rgbMode_) return LONG(rgb);
  LONG best = CLR_ERROR;
  uint32_t bestDistance = UINT32_MAX;
  LONG count = entries_.empty() ? 16 : LONG(entries_.size());
  for (LONG i = 0; i < count; ++i) {
    uint32_t d = Distance(*Entry(i), rgb);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

uint32_t ColorTable::EraseColor() const {
  if (rgbMode_ || entries_.empty()) return SysColorOr(SYSCLR_WINDOW, 0xFFFFFF);
  return entries_[0];
}

ERRORID ColorTable::Create(ULONG options, LONG format, LONG start, LONG count, const LONG* table) {
  constexpr ULONG kKnownOptions =
      LCOL_RESET | LCOL_REALIZABLE | LCOL_PURECOLOR | LCOL_OVERRIDE_DEFAULT_COLORS | LCOL_REALIZED;
  if (options & ~kKnownOptions) return PMERR_INV_COLOR_OPTIONS;
  if (format == LCOLF_DEFAULT) {
    rgbMode_ = false;
    entries_.clear();
    return 0;
  }
  if (format != LCOLF_INDRGB && format != LCOLF_CONSECRGB && format != LCOLF_RGB)
    return PMERR_INV_COLOR_FORMAT;
  if (count < 0 || (count > 0 && !table)) return PMERR_INV_LENGTH_OR_COUNT;
  if (format == LCOLF_RGB) {
    // RGB mode has no table: colour attributes are RGB values from now on.
    rgbMode_ = true;
    entries_.clear();
    return 0;
  }

  std::vector<uint32_t> next = entries_;
  if ((options & LCOL_RESET) || rgbMode_ || next.empty()) next = DefaultEntries();
  auto put = [&](LONG index, LONG rgb) -> ERRORID {
    if (index < 0 || index >= kMaxTableEntries) return PMERR_INV_COLOR_INDEX;
    if (rgb < 0 || rgb > LONG(gfx::kRgbMask)) return PMERR_INV_RGBCOLOR;
    if (size_t(index) >= next.size()) next.resize(size_t(index) + 1, 0);
    next[size_t(index)] = uint32_t(rgb);
    return 0;
  };
  if (format == LCOLF_CONSECRGB) {
    if (start < 0 || start >= kMaxTableEntries) return PMERR_INV_COLOR_START_INDEX;
    if (count > kMaxTableEntries - start) return PMERR_INV_LENGTH_OR_COUNT;
    for (LONG i = 0; i < count; ++i)
      if (ERRORID e = put(start + i, table[i])) return e;
  } else {
    if (count % 2 || count > 2 * kMaxTableEntries) return PMERR_INV_LENGTH_OR_COUNT;
    for (LONG i = 0; i < count; i += 2)
      if (ERRORID e = put(table[i], table[i + 1])) return e;
  }
  rgbMode_ = false;
  entries_ = std::move(next);
  return 0;
}

}  // namespace pm::gpi
